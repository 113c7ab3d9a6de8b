#pragma once
// The test program's own link(), rename(), renameat2() and fsync(), in
// front of the system's: they do what the system's do, and while a test
// holds one of these, they behave as the file systems that the test cannot
// mount (vfat, a network share) or tell the test what they were asked. A
// program that links this file gets them for all its code, ours and the
// libraries'.

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// While it lives, link() fails with EPERM, as where the disk has no hard
// links, and a rename, once whatever checks came before it are done, first
// runs `meanwhile` with the name it is to give: another program that makes
// a file there at that moment.
class WithoutHardLinks {
public:
    explicit WithoutHardLinks(std::function<void(const std::string& name)> meanwhile = {});
    ~WithoutHardLinks();
    WithoutHardLinks(const WithoutHardLinks&) = delete;
    WithoutHardLinks& operator=(const WithoutHardLinks&) = delete;
};

// While it lives, renameat2() refuses its flags with EINVAL, as a file
// system that cannot refuse to replace a file in a rename.
class WithoutRenameFlags {
public:
    WithoutRenameFlags();
    ~WithoutRenameFlags();
    WithoutRenameFlags(const WithoutRenameFlags&) = delete;
    WithoutRenameFlags& operator=(const WithoutRenameFlags&) = delete;
};

// While it lives, each fsync() that succeeded is told to `synced`, with the
// path of what was synced and whether it is a folder.
class SyncWatch {
public:
    explicit SyncWatch(std::function<void(const std::filesystem::path& path, bool folder)> synced);
    ~SyncWatch();
    SyncWatch(const SyncWatch&) = delete;
    SyncWatch& operator=(const SyncWatch&) = delete;
};

} // namespace testing_support
