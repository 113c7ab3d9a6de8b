#include "runtime/output/whole_file.h"

#include "runtime/files/open_files.h"

#include <QFile>
#include <QSaveFile>

#include <sqlite3.h>

#include <filesystem>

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

// Qt's words for a failure, fit for the middle of a sentence.
std::string reasonOf(const QFileDevice& file)
{
    if (file.error() == QFileDevice::NoError)
        return "it could not be finished on the disk";
    std::string reason = file.errorString().toStdString();
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' && (reason.size() < 2 || reason[1] < 'A' || reason[1] > 'Z'))
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason.empty() ? std::string("the file services give no reason") : reason;
}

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
        for (const char* beside : {"-journal", "-wal", "-shm"})
            if (sameFile(target, file + beside))
                return target + " belongs to the address file " + file + ": nothing may be written over it.";
    }
    return {};
}

// Output to a file on disk goes through a temporary file; a pipe or a
// device (a script's /dev/stdout) has nothing to rename and is written
// straight.
struct WholeFile::Device {
    std::unique_ptr<QFileDevice> file;
    bool straight = false;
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
    const fs::path path = destination(target_);
    const fs::file_type type = fs::status(path, error).type();
    const QString name = QString::fromStdString(path.string());
    device_ = std::make_unique<Device>();
    if (type == fs::file_type::character || type == fs::file_type::fifo || type == fs::file_type::socket) {
        device_->straight = true;
        device_->file = std::make_unique<QFile>(name);
    } else {
        auto file = std::make_unique<QSaveFile>(name);
        // Never a direct write when no file can be made beside the target:
        // that would cut the earlier file.
        file->setDirectWriteFallback(false);
        device_->file = std::move(file);
    }
    if (!device_->file->open(QIODevice::WriteOnly)) {
        if (!fs::is_directory(path.parent_path(), error))
            return fail("the folder " + path.parent_path().string() + " does not exist");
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

bool WholeFile::commit()
{
    if (!device_)
        return false;
    QFileDevice& file = *device_->file;
    if (device_->straight) {
        const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
        if (!flushed)
            return fail(reasonOf(file));
        file.close();
        device_.reset();
        return true;
    }
    // The buffer's last bytes go out first, so that a failure keeps its
    // reason: commit() forgets it. commit() fails for any write error since
    // open, syncs the file to the disk and renames it over the target.
    auto& save = static_cast<QSaveFile&>(file);
    if (!save.flush() || save.error() != QFileDevice::NoError)
        return fail(reasonOf(save));
    if (!save.commit())
        return fail(reasonOf(save));
    device_.reset();
    return true;
}

void WholeFile::discard()
{
    if (!device_)
        return;
    if (!device_->straight)
        static_cast<QSaveFile&>(*device_->file).cancelWriting();
    device_.reset(); // a save file not committed removes its temporary file
}

} // namespace rt
