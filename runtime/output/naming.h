#pragma once
// A finished file given its name on the disk, for good: once the name is
// in place its folder is synced too, so that the name is still there after
// a power loss.
//
//   std::error_code error;
//   switch (rt::nameUnlessTaken(made, name, error)) { ... }   // never over a file
//   if (!rt::nameOver(made, name, error)) fail(error);         // over any file

#include <filesystem>
#include <system_error>

namespace rt {

// How the finished file came under its name, or why not.
enum class Named {
    Linked,  // a hard link: the file keeps the name it had as well
    Renamed, // the name it had is gone
    Taken,   // a file is under the name; nothing was done
    Failed,  // the error says why
};

// Gives the file `made` the name `name` unless a file is under it, even one
// that another program made a moment before: a hard link, which fails
// where a file is; where the disk has no hard links (vfat, some network
// shares), a rename that fails where a file is. A disk that can refuse
// neither (a file system whose renames take no flags, a system without
// them) gets a rename to a name found free just before, which replaces a
// file made in the moment between.
Named nameUnlessTaken(const std::filesystem::path& made, const std::filesystem::path& name, std::error_code& error);

// Renames `made` over `name`, replacing what is there; false with the error.
bool nameOver(const std::filesystem::path& made, const std::filesystem::path& name, std::error_code& error);

} // namespace rt
