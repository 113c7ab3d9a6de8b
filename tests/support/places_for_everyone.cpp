/*
 * Finds and fills folders that other users can reach, by testing the search permission of each
 * folder on the path.
 */
#include "tests/support/places_for_everyone.h"

#include <sys/stat.h>

namespace testing_support {

namespace fs = std::filesystem;

bool everyoneMayPass(const fs::path& folder)
{
    std::error_code failed;
    // Links are resolved first, so the real folders are tested; a missing folder gives false.
    const fs::path whole = fs::canonical(folder, failed);
    if (failed)
        return false;
    fs::path reached;
    // For /a/b this tests /, /a and /a/b.
    for (const fs::path& step : whole) {
        reached /= step;
        struct stat status {};
        if (stat(reached.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

fs::path temporaryBase()
{
    const fs::path system = fs::temp_directory_path();
    return everyoneMayPass(system) ? system : fs::path("/tmp");
}

fs::path copyRunnableByEveryone(const fs::path& program, const fs::path& folder)
{
    const fs::path copy = folder / program.filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    // This replaces the copied mode with 0755.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
}

} // namespace testing_support
