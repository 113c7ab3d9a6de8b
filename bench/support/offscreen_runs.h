#pragma once
// What the benchmarks of windows and report runs share: Qt's offscreen
// platform, and for report runs a folder of their own with a home inside
// it (where the PDFs of the runs go) and no printer.

#include <filesystem>
#include <string>

namespace bench_support {

// The folder of a program's report runs, made at the first call; it is
// then the working folder, and HOME is its "home".
std::filesystem::path reportFolder(const std::string& program);

// Removes the PDFs the runs wrote below the folder.
void removePdfs(const std::filesystem::path& folder);

// Runs the benchmarks with an application object on the offscreen
// platform (unless another is set); the exit code of main.
int runOffscreen(int argc, char** argv);

} // namespace bench_support
