// A label run, and the list, that lose the server part-way end with their
// message, and nothing of them is offered as complete: no PDF file that
// looks finished, nothing half-written beside it. Once the server is back
// every address is there, and the next run opens the file and prints them
// all. The file's location is set as a user sets it, in the configuration.

#include "reports/labels.h"
#include "reports/progress.h"
#include "reports/reportbyname.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/gui.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace server_gui {
namespace {

constexpr int ADDRESSES = 300;
constexpr int STOPPED_AFTER = 40; // reads: past the first page fetched, well before the last

struct Run {
    const char* name;
    rt::Procedure procedure;
};

void PrintTo(const Run& run, std::ostream* out)
{
    *out << run.name;
}

class ARunThatLosesTheServer : public OnServer<report_testing::ReportTest>,
                               public ::testing::WithParamInterface<Run> {
protected:
    void SetUp() override
    {
        OnServer::SetUp();
        putAddressesOnServer(report_testing::numberedRecords(ADDRESSES));
        const auto settings = folder() / "home" / ".config" / "adressen";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "adressen.conf") << "[file]\nlocation=\"" << server().userLocation() << "\"\n";
        rt::setDiskPath(data::ADR, {});
    }

    std::vector<std::filesystem::path> leftInDocuments() const
    {
        std::vector<std::filesystem::path> left;
        if (std::filesystem::exists(documents()))
            for (const auto& entry : std::filesystem::directory_iterator(documents()))
                left.push_back(entry.path());
        return left;
    }
};

TEST_P(ARunThatLosesTheServer, PrintsNothingSaysWhyAndTheNextRunPrintsEveryAddress)
{
    ASSERT_EQ(rt::fileName(data::ADR).rfind("postgresql://", 0), 0u) << rt::fileName(data::ADR);
    std::optional<Stopwatch> sinceTheStop;
    reports::watchRecordsRead([&](std::int32_t read, std::int32_t) {
        if (read == STOPPED_AFTER && !sinceTheStop) {
            EXPECT_TRUE(server().stopImmediately());
            sinceTheStop.emplace();
        }
    });
    run(GetParam().procedure);
    reports::watchRecordsRead({});
    ASSERT_TRUE(sinceTheStop.has_value()) << "the run did not read as far";

    QMessageBox* told = boxSaying("could not be printed: the address file cannot be read");
    ASSERT_NE(told, nullptr) << "no message for the run";
    noteOutcome(std::string(GetParam().name) + " message",
                told->text().toStdString() + " " + std::to_string(sinceTheStop->seconds()) + " s after the stop");
    EXPECT_EQ(leftInDocuments(), std::vector<std::filesystem::path>{}) << "nothing that looks printed";
    told->close();

    ASSERT_TRUE(server().start()) << server().failure();
    EXPECT_EQ(storedOnServer().size(), static_cast<size_t>(ADDRESSES));
    rt::scheduler::endProgram();
    run(GetParam().procedure);
    const auto printed = pdfFiles();
    ASSERT_EQ(printed.size(), 1u);
    const auto words = report_testing::pdfWords(printed.front());
    int names = 0;
    for (const auto& word : words)
        names += word.text.rfind("Name", 0) == 0 ? 1 : 0;
    EXPECT_EQ(names, ADDRESSES) << "every address printed once";
}

INSTANTIATE_TEST_SUITE_P(Runs, ARunThatLosesTheServer,
                         ::testing::Values(Run{"Labels39", reports::LABELS39},
                                           Run{"ReportByName", reports::REPORTBYNAME}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server_gui
