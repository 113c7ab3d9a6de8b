#pragma once
// Where a test keeps what another user must reach. As root, for whom file
// permissions do not hold, the tests act as "nobody" to show what they
// hold for; nobody enters no folder that bars other users (root's home,
// every `mktemp -d`), so the folders such a test works in and the
// programs it runs as nobody must lie where every user may pass.

#include <filesystem>

namespace testing_support {

// Whether every folder from the root down to `folder` lets other users pass.
bool everyoneMayPass(const std::filesystem::path& folder);

// The folder under which the tests make folders of their own: the
// system's temporary folder, or /tmp where a folder above it bars others.
std::filesystem::path temporaryBase();

// A copy of `program` in `folder` that every user may run; its path.
std::filesystem::path copyRunnableByEveryone(const std::filesystem::path& program,
                                             const std::filesystem::path& folder);

} // namespace testing_support
