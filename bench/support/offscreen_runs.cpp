/*
 * Sets up the process for benchmarks that need Qt: an application object that needs no display
 * and, for report runs, a private folder with its own HOME.
 */
#include "bench/support/offscreen_runs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace bench_support {

namespace fs = std::filesystem;

fs::path reportFolder(const std::string& program)
{
    // Set up once: later calls return the same folder, whatever name they pass.
    static const fs::path folder = [&program] {
        const fs::path made = fs::temp_directory_path() / (program + "_" + std::to_string(getpid()));
        fs::create_directories(made / "home");
        fs::current_path(made);
        qputenv("HOME", QByteArray::fromStdString((made / "home").string()));
        qunsetenv("XDG_CONFIG_HOME");
        // No printer: every run writes its PDF file.
        qputenv("CUPS_SERVER", QByteArray::fromStdString((made / "no-cups.sock").string()));
        return made;
    }();
    return folder;
}

void removePdfs(const fs::path& folder)
{
    // Throws when "home" does not exist, so reportFolder must have run first.
    for (const auto& entry : fs::recursive_directory_iterator(folder / "home"))
        if (entry.path().extension() == ".pdf")
            fs::remove(entry.path());
}

int runOffscreen(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
