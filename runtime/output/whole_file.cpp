#include "runtime/output/whole_file.h"

#include "runtime/files/open_files.h"
#include "runtime/output/naming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt {

namespace fs = std::filesystem;

namespace {

// Where a path leads: its links followed, even one that leads to a file not
// there yet, so that a link to the journal is known before the journal is.
fs::path destination(const fs::path& path)
{
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(at, error)); ++hop) {
        const fs::path to = fs::read_symlink(at, error);
        if (error)
            break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    const fs::path resolved = fs::weakly_canonical(at, error);
    return error ? at.lexically_normal() : resolved;
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    return destination(a) == destination(b);
}

// The files SQLite keeps beside an address file, named after the path it
// opened the file by.
constexpr const char* BESIDE[] = {"-journal", "-wal", "-shm"};

// Whether `target` is one of the files SQLite keeps beside the address
// file: beside any name the file has in the target's folder (a hard link,
// the folder reached by a link or a bind mount), under the path given or
// where its links lead.
bool besideAddressFile(const fs::path& target, const std::string& file)
{
    for (const char* beside : BESIDE)
        if (sameFile(target, file + beside))
            return true;
    std::error_code error;
    for (const fs::path& named : {fs::absolute(target, error), destination(target)}) {
        const std::string name = named.filename().string();
        for (const std::string_view beside : BESIDE)
            if (name.size() > beside.size() && name.ends_with(beside) &&
                sameFile(named.parent_path() / name.substr(0, name.size() - beside.size()), file))
                return true;
    }
    return false;
}

// The address files open now, as SQLite names them.
std::vector<std::string> openAddressFiles()
{
    std::vector<std::string> paths;
    for (const files::OpenFile* open : files::openFileList()) {
        const char* name = open->db ? sqlite3_db_filename(open->db.get(), "main") : nullptr;
        if (name && *name)
            paths.emplace_back(name);
    }
    return paths;
}

// A write that Qt found short carries no reason of the system's: one more
// byte at the file's end, which is given up anyway, fails with it.
std::string systemReason(QFileDevice& file)
{
#ifdef _WIN32
    (void)file;
    return {};
#else
    const int handle = file.handle();
    const char byte = 0;
    if (handle < 0 || pwrite(handle, &byte, 1, lseek(handle, 0, SEEK_END)) >= 0)
        return {};
    return std::strerror(errno);
#endif
}

// The words for a failure, fit for the middle of a sentence.
std::string reasonOf(QFileDevice& file)
{
    if (file.error() == QFileDevice::NoError)
        return "it could not be finished on the disk";
    std::string reason = file.errorString().toStdString();
    if (reason.empty() || reason == "Unknown error")
        reason = systemReason(file);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' && (reason.size() < 2 || reason[1] < 'A' || reason[1] > 'Z'))
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason.empty() ? std::string("the file services give no reason") : reason;
}

// A pipe or a device, written straight and unbuffered. A write that ends
// short (its reader went away part-way) is carried on with the rest, so
// that the write that fails is one that says why: a buffered file's device
// gives no reason then.
class StraightFile : public QFile {
public:
    using QFile::QFile;
    bool open() { return QFile::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        for (qint64 done = 0; done < length;) {
            const qint64 written = QFile::writeData(data + done, length - done);
            if (written <= 0)
                return -1;
            done += written;
        }
        return length;
    }
};

} // namespace

std::string outputRefusal(const std::string& target, const std::vector<std::string>& kept)
{
    std::error_code error;
    if (fs::is_directory(target, error))
        return target + " is a folder: an output needs the name of a file.";
    std::vector<std::string> addressFiles = openAddressFiles();
    addressFiles.insert(addressFiles.end(), kept.begin(), kept.end());
    for (const std::string& file : addressFiles) {
        if (sameFile(target, file))
            return target + " is the address file: nothing may be written over it.";
        if (besideAddressFile(target, file))
            return target + " belongs to the address file " + file + ": nothing may be written over it.";
    }
    return {};
}

// Output to a file on disk goes to a temporary file in the target's folder
// (on Linux one without a name until it is finished, so that a killed run
// leaves nothing). A pipe or a device (a script's /dev/stdout) has nothing
// to rename and is written straight.
struct WholeFile::Device {
    std::unique_ptr<QFileDevice> file;
    bool straight = false;
    fs::path folder; // where the target's links lead
    fs::path name;   // the file the target's links lead to
};

WholeFile::WholeFile(std::string target) : target_(std::move(target)) {}

WholeFile::~WholeFile()
{
    discard();
}

bool WholeFile::fail(const std::string& why)
{
    if (error_.empty())
        error_ = "The file " + target_ + " cannot be written: " + why + ".";
    discard();
    return false;
}

bool WholeFile::open(const std::vector<std::string>& kept)
{
    discard();
    error_.clear();
    if (std::string refusal = outputRefusal(target_, kept); !refusal.empty()) {
        error_ = std::move(refusal);
        return false;
    }
    std::error_code error;
    // The type of what the target's links lead to, a script's /dev/stdout
    // too, whose link leads to a pipe that has no path.
    const fs::file_type type = fs::status(target_, error).type();
    const fs::path path = destination(target_);
    device_ = std::make_unique<Device>();
    device_->folder = path.parent_path();
    device_->name = path;
    bool opened = false;
    if (type == fs::file_type::character || type == fs::file_type::fifo || type == fs::file_type::socket) {
        device_->straight = true;
        device_->name = target_;
        auto file = std::make_unique<StraightFile>(QString::fromStdString(target_));
        opened = file->open();
        device_->file = std::move(file);
    } else {
        auto file = std::make_unique<QTemporaryFile>(
            QString::fromStdString((device_->folder / ".output-XXXXXX").string()));
        opened = file->open();
        device_->file = std::move(file);
    }
    if (!opened) {
        if (!fs::is_directory(device_->folder, error))
            return fail("the folder " + device_->folder.string() + " does not exist");
        return fail(reasonOf(*device_->file));
    }
    return true;
}

bool WholeFile::write(std::string_view bytes)
{
    if (!device_)
        return false;
    QFileDevice& file = *device_->file;
    if (file.error() != QFileDevice::NoError)
        return false;
    // A short write is retried: the retry fails with the reason.
    while (!bytes.empty()) {
        const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0 || file.error() != QFileDevice::NoError)
            return fail(reasonOf(file));
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

QIODevice* WholeFile::device()
{
    return device_ ? device_->file.get() : nullptr;
}

bool WholeFile::check()
{
    if (!device_)
        return false;
    if (device_->file->error() != QFileDevice::NoError)
        return fail(reasonOf(*device_->file));
    return true;
}

bool WholeFile::targetExists() const
{
    std::error_code error;
    return fs::exists(fs::symlink_status(device_ ? device_->name : fs::path(target_), error));
}

bool WholeFile::commit(Earlier earlier)
{
    if (!device_)
        return false;
    QFileDevice& file = *device_->file;
    // Every write error since the open shows here, the buffer's too.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(reasonOf(file));
    if (device_->straight) {
        file.close();
        device_.reset();
        return true;
    }
    if (!sync())
        return fail("it could not be finished on the disk");
    if (earlier == Earlier::Kept ? !takeFreeName() : !replaceTarget())
        return false;
    device_.reset();
    return true;
}

void WholeFile::discard()
{
    device_.reset(); // a temporary file not committed is removed
}

// To the disk, readable as the file it replaces, or as any file the user
// makes (a temporary file is the owner's alone).
bool WholeFile::sync()
{
    const int handle = device_->file->handle();
#ifdef _WIN32
    return _commit(handle) == 0;
#else
    struct stat earlier {};
    mode_t mode = 0;
    if (stat(device_->name.c_str(), &earlier) == 0) {
        mode = earlier.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    return fchmod(handle, mode) == 0 && fsync(handle) == 0;
#endif
}

// The finished file under a name of its own (a file without a name gets
// one here), closed.
fs::path WholeFile::named()
{
    auto& temporary = static_cast<QTemporaryFile&>(*device_->file);
    const fs::path made = temporary.fileName().toStdString();
    temporary.close();
    return made;
}

bool WholeFile::replaceTarget()
{
    const fs::path made = named();
    std::error_code error;
    if (!nameOver(made, device_->name, error))
        return fail(error.message());
    static_cast<QTemporaryFile&>(*device_->file).setAutoRemove(false);
    return true;
}

// The file takes the first name that is free, never one that another
// program took a moment before.
bool WholeFile::takeFreeName()
{
    const fs::path made = named();
    const fs::path target(target_);
    const std::string stem = (target.parent_path() / target.stem()).string();
    const std::string extension = target.extension().string();
    for (int number = 1; number < 1000; ++number) {
        const std::string name = number == 1 ? target_ : stem + " (" + std::to_string(number) + ")" + extension;
        std::error_code error;
        switch (nameUnlessTaken(made, name, error)) {
        case Named::Taken:
            continue;
        case Named::Failed:
            return fail(error.message());
        case Named::Renamed:
            static_cast<QTemporaryFile&>(*device_->file).setAutoRemove(false);
            break;
        case Named::Linked:
            break; // the temporary name goes with the device
        }
        target_ = name;
        return true;
    }
    return fail("no free name is left beside it");
}

} // namespace rt
