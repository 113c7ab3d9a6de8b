#pragma once
// Files written for the user (PDF, CSV, vCard, label sheets), written
// whole: the bytes go to a temporary file beside the target, and only a
// complete file, checked for write errors and flushed to the disk, is
// renamed over it, its folder synced after. A failed or killed run leaves
// the earlier file as it was. A pipe or a device is written straight.
//
//   rt::WholeFile out(path);
//   if (!out.open()) fail(out.error());        // refused, or no file can be made
//   out.write(bytes);                          // or paint on out.device()
//   if (!out.commit()) fail(out.error());      // the target is as it was
//
// commit(rt::Earlier::Kept) never replaces a file: the new one takes the
// next free name beside it.
//
// An output never goes over an address file, its journal, or a folder:
// open() refuses them before anything is made, and outputRefusal() tells
// a caller so earlier still.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace rt {

// Why nothing may be written to `target`, in words; empty when it may.
// Refused: a folder, and the address files open now or named in `kept`
// (reached by any name, hard or symbolic link) with the journals, logs and
// shared memory that SQLite keeps beside each name they have.
std::string outputRefusal(const std::string& target, const std::vector<std::string>& kept = {});

// What a commit does with a file already under the target's name.
enum class Earlier {
    Replaced,
    // Kept: the new file takes the next free name, "name (2).pdf" and on.
    Kept,
};

class WholeFile {
public:
    explicit WholeFile(std::string target);
    ~WholeFile(); // a file not committed is discarded
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Makes the temporary file; false with error() when the target is
    // refused or the file cannot be made.
    bool open(const std::vector<std::string>& kept = {});
    // False once a write has failed; the rest is then not written.
    bool write(std::string_view bytes);
    // The device for writers that take one (QPdfWriter); null until open.
    QIODevice* device();
    // False once a write on the device has failed, with error(): a long
    // output need not go on to its end to fail there.
    bool check();
    // Checks, flushes and renames over the target; false with error(), the
    // temporary file removed and the target as it was. target() is then the
    // name the file took.
    bool commit(Earlier earlier = Earlier::Replaced);
    // Whether a file is under the target's name now.
    bool targetExists() const;
    // Removes the temporary file; the target stays as it was.
    void discard();

    const std::string& target() const { return target_; }
    // What went wrong, as a sentence ending in a full stop.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why);
    bool sync();
    std::filesystem::path named();
    bool replaceTarget();
    bool takeFreeName();

    std::string target_;
    std::string error_;
    struct Device;
    std::unique_ptr<Device> device_;
};

} // namespace rt
