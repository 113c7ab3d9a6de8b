/*
 * Defines link, rename, renameat2 and fsync under their C names, so that the program's calls
 * arrive here before they are passed on through dlsym. Three file-wide variables switch the
 * special behaviour: the guards' constructors set them, the destructors clear them, and the
 * functions read them when called. There is one slot for each kind of guard, so a test holds one
 * of a kind at a time.
 */
#include "tests/runtime/file_system_calls.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {
namespace {

// Null while no guard lives. A guard without a callback stores an empty function: links still
// fail, but renames run nothing.
std::function<void(const std::string&)>* withoutHardLinks = nullptr;
bool withoutRenameFlags = false;
std::function<void(const std::filesystem::path&, bool)>* syncWatch = nullptr;

// The system's own function of that name, the next after ours.
template <typename Function>
Function* systems(const char* name)
{
    // RTLD_NEXT skips our own definition; calling the plain name here would end in endless
    // recursion.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

WithoutHardLinks::WithoutHardLinks(std::function<void(const std::string& name)> meanwhile)
{
    withoutHardLinks = new std::function<void(const std::string&)>(std::move(meanwhile));
}

WithoutHardLinks::~WithoutHardLinks()
{
    delete std::exchange(withoutHardLinks, nullptr);
}

WithoutRenameFlags::WithoutRenameFlags()
{
    withoutRenameFlags = true;
}

WithoutRenameFlags::~WithoutRenameFlags()
{
    withoutRenameFlags = false;
}

SyncWatch::SyncWatch(std::function<void(const std::filesystem::path& path, bool folder)> synced)
{
    syncWatch = new std::function<void(const std::filesystem::path&, bool)>(std::move(synced));
}

SyncWatch::~SyncWatch()
{
    delete std::exchange(syncWatch, nullptr);
}

} // namespace testing_support

using namespace testing_support;

namespace {

void renameBegins(const char* to)
{
    // The second test matters: calling an empty std::function throws, and the callers are
    // noexcept.
    if (withoutHardLinks && *withoutHardLinks)
        (*withoutHardLinks)(to);
}

} // namespace

extern "C" int link(const char* from, const char* to) noexcept
{
    if (withoutHardLinks) {
        errno = EPERM;
        return -1;
    }
    return systems<int(const char*, const char*)>("link")(from, to);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    renameBegins(to);
    return systems<int(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    // Without flags it is a plain rename, which goes through even while the guard lives.
    if (withoutRenameFlags && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    renameBegins(to);
    return systems<int(int, const char*, int, const char*, unsigned int)>("renameat2")(fromFolder, from, toFolder, to, flags);
}

extern "C" int fsync(int handle)
{
    const int result = systems<int(int)>("fsync")(handle);
    if (result == 0 && syncWatch) {
        // The lookups and the callback may change errno, which the caller of a successful fsync
        // should find untouched.
        const int saved = errno;
        std::error_code error;
        // A handle carries no path, so the link under /proc gives it; on failure the path is empty
        // and nothing is thrown.
        const std::filesystem::path path =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(handle), error);
        struct stat status {};
        const bool folder = fstat(handle, &status) == 0 && S_ISDIR(status.st_mode);
        (*syncWatch)(path, folder);
        errno = saved;
    }
    return result;
}
