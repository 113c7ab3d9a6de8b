#include "runtime/output/naming.h"

#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rt {

namespace fs = std::filesystem;

namespace {

std::error_code systemsError()
{
    return {errno, std::generic_category()};
}

// A name just given reaches the disk with its folder. A folder that cannot
// be synced (some file systems refuse it) is left to the system's own
// writing: the name is in place whatever the sync says, and the file it
// names was synced before.
void syncFolderOf(const fs::path& name)
{
#ifndef _WIN32
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    (void)::fsync(handle);
    ::close(handle);
#else
    (void)name; // NTFS writes its folders through its own journal
#endif
}

std::error_code hardLink(const fs::path& from, const fs::path& to)
{
#ifdef _WIN32
    std::error_code error;
    fs::create_hard_link(from, to, error);
    return error;
#else
    return ::link(from.c_str(), to.c_str()) == 0 ? std::error_code() : systemsError();
#endif
}

// A rename that fails with file_exists where a file is, and with
// not_supported where the file system or the system cannot refuse.
std::error_code renameUnlessTaken(const fs::path& from, const fs::path& to)
{
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EINVAL || errno == ENOSYS)
        return std::make_error_code(std::errc::not_supported);
    return systemsError();
#else
    (void)from;
    (void)to;
    return std::make_error_code(std::errc::not_supported);
#endif
}

} // namespace

Named nameUnlessTaken(const fs::path& made, const fs::path& name, std::error_code& error)
{
    error = hardLink(made, name);
    if (!error) {
        syncFolderOf(name);
        return Named::Linked;
    }
    if (error == std::errc::file_exists)
        return Named::Taken;
    error = renameUnlessTaken(made, name);
    if (error == std::errc::not_supported) {
        if (fs::exists(fs::symlink_status(name, error)))
            return Named::Taken;
        fs::rename(made, name, error);
    }
    if (error == std::errc::file_exists)
        return Named::Taken;
    if (error)
        return Named::Failed;
    syncFolderOf(name);
    return Named::Renamed;
}

bool nameOver(const fs::path& made, const fs::path& name, std::error_code& error)
{
    fs::rename(made, name, error);
    if (error)
        return false;
    syncFolderOf(name);
    return true;
}

} // namespace rt
