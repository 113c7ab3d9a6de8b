// Files written whole on real files: refused targets stay untouched, a
// full disk or a kill leaves the earlier file as it was, and what is
// committed is the whole text under the target's name.

#include "runtime/output/whole_file.h"
#include "tests/runtime/file_system_calls.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <QIODevice>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        do {
            folder_ = fs::temp_directory_path() / ("whole_file_test_" + std::to_string(random()) + std::to_string(random()));
        } while (!fs::create_directory(folder_));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path at(const std::string& name) const { return folder_ / name; }
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.insert(entry.path().filename().string());
        return found;
    }
    // The folder's files by name, with what each holds.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found[entry.path().filename().string()] = bytesOf(entry.path());
        return found;
    }

    fs::path folder_;
};

// A text of many lines, larger than any buffer on the way.
std::string longText()
{
    std::string text;
    for (int line = 0; line < 40000; ++line)
        text += "Line " + std::to_string(line) + " of a long output\n";
    return text;
}

TEST_F(WholeFile, RefusesTheAddressFileByAnyNameItsJournalsAndFolders)
{
    const fs::path addresses = at("ADRESSEN.db");
    put(addresses, "the address file");
    fs::create_directory(at("sub"));
    fs::create_directory(at("empty"));
    fs::create_hard_link(addresses, at("hard.db"));
    fs::create_symlink(addresses, at("soft.pdf"));
    fs::create_symlink("ADRESSEN.db-journal", at("journal.pdf")); // the journal is not there yet
    fs::create_symlink(at("empty"), at("folder-link"));
    const struct {
        std::string target;
        std::string said;
    } cases[] = {
        {addresses.string(), "is the address file"},
        {(at("sub") / ".." / "ADRESSEN.db").string(), "is the address file"},
        {at("hard.db").string(), "is the address file"},
        {at("soft.pdf").string(), "is the address file"},
        {at("ADRESSEN.db-journal").string(), "belongs to the address file"},
        {at("ADRESSEN.db-wal").string(), "belongs to the address file"},
        {at("journal.pdf").string(), "belongs to the address file"},
        {at("empty").string(), "is a folder"},
        {at("folder-link").string(), "is a folder"},
    };
    const auto before = names();
    for (const auto& [target, said] : cases) {
        SCOPED_TRACE(target);
        EXPECT_NE(rt::outputRefusal(target, {addresses.string()}).find(said), std::string::npos);
        rt::WholeFile out(target);
        EXPECT_FALSE(out.open({addresses.string()}));
        EXPECT_NE(out.error().find(said), std::string::npos) << out.error();
        EXPECT_FALSE(out.write("%PDF-1.4"));
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(bytesOf(addresses), "the address file");
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(fs::is_empty(at("empty")));
    EXPECT_EQ(rt::outputRefusal(at("other.pdf").string(), {addresses.string()}), "");
}

// SQLite names the journal, write-ahead log and shared memory after the
// path it opened the file by, so each name the file has in a folder has
// them; the folder may be reached by a link too.
TEST_F(WholeFile, RefusesTheJournalsOfEveryNameTheAddressFileHasInItsFolder)
{
    const fs::path addresses = at("ADRESSEN.db");
    put(addresses, "the address file");
    fs::create_hard_link(addresses, at("hard.db"));
    put(at("copy.db"), "the address file");
    fs::create_symlink(folder_, at("here"));
    const struct {
        fs::path target;
        fs::path kept;
    } refused[] = {
        {at("ADRESSEN.db-journal"), at("hard.db")},
        {at("hard.db-journal"), addresses},
        {at("hard.db-wal"), addresses},
        {at("hard.db-shm"), addresses},
        {at("here") / "ADRESSEN.db-journal", at("hard.db")},
        {at("here") / "hard.db-wal", at("here") / "ADRESSEN.db"},
    };
    const auto before = names();
    for (const auto& [target, kept] : refused) {
        SCOPED_TRACE(target.string() + " with " + kept.string());
        EXPECT_NE(rt::outputRefusal(target.string(), {kept.string()}).find("belongs to the address file"), std::string::npos);
        rt::WholeFile out(target.string());
        EXPECT_FALSE(out.open({kept.string()}));
        EXPECT_NE(out.error().find("belongs to the address file"), std::string::npos) << out.error();
    }
    EXPECT_EQ(names(), before);
    // A copy is another file, and a name only like a journal's is free.
    for (const char* free : {"copy.db-journal", "hard.db-journal.csv", "hard.dbx-wal", "-journal"})
        EXPECT_EQ(rt::outputRefusal(at(free).string(), {addresses.string()}), "") << free;
}

TEST_F(WholeFile, WritesTheWholeTextUnderTheTargetAndNothingBeside)
{
    const std::string text = longText();
    put(at("earlier.csv"), "earlier");
    fs::permissions(at("earlier.csv"), fs::perms(0640));
    fs::create_symlink("earlier.csv", at("link.csv"));
    for (const char* name : {"new.csv", "earlier.csv", "link.csv"}) {
        SCOPED_TRACE(name);
        rt::WholeFile out(at(name).string());
        ASSERT_TRUE(out.open()) << out.error();
        ASSERT_TRUE(out.write(text.substr(0, 1000)));
        ASSERT_TRUE(out.write(text.substr(1000)));
        ASSERT_TRUE(out.commit()) << out.error();
        EXPECT_EQ(bytesOf(at(name)), text);
    }
    // The link still leads to the file it named, which has the new text.
    EXPECT_TRUE(fs::is_symlink(at("link.csv")));
    EXPECT_EQ(names(), (std::set<std::string>{"new.csv", "earlier.csv", "link.csv"}));
    // A replaced file keeps its permissions; a new file may be read by
    // others, as any file the user makes.
    EXPECT_EQ(fs::status(at("earlier.csv")).permissions(), fs::perms(0640));
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(at("new.csv")).permissions()), 0666 & ~mask);
}

TEST_F(WholeFile, AFileNotCommittedLeavesTheEarlierOneAsItWas)
{
    put(at("out.csv"), "earlier");
    {
        rt::WholeFile out(at("out.csv").string());
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write(longText()));
        out.discard();
    }
    {
        rt::WholeFile out(at("out.csv").string());
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write(longText()));
    } // released without a commit
    EXPECT_EQ(bytesOf(at("out.csv")), "earlier");
    EXPECT_EQ(names(), std::set<std::string>{"out.csv"});
}

TEST_F(WholeFile, AFullDiskFailsWithItsReasonAndLeavesTheEarlierFile)
{
    const std::string text = longText();
    put(at("earlier.csv"), text + text); // larger than the limit: only new writes fail
    for (const char* name : {"earlier.csv", "new.csv"}) {
        SCOPED_TRACE(name);
        const fs::path target = at(name);
        const fs::path said = at("said.txt");
        const int code = testing_support::runWithFileLimit(200 * 1024, [&] {
            rt::WholeFile out(target.string());
            if (!out.open())
                return 3;
            out.write(text); // fails here or at the commit: buffered either way
            const bool committed = out.commit();
            std::ofstream(said) << out.error();
            return committed ? 0 : 1;
        });
        EXPECT_EQ(code, 1);
        EXPECT_NE(bytesOf(said).find("file too large"), std::string::npos) << bytesOf(said);
        EXPECT_NE(bytesOf(said).find(target.string()), std::string::npos) << bytesOf(said);
        fs::remove(said);
    }
    EXPECT_EQ(bytesOf(at("earlier.csv")), text + text);
    EXPECT_EQ(names(), std::set<std::string>{"earlier.csv"});
}

TEST_F(WholeFile, AKillPartWayLeavesTheEarlierFileUnderItsName)
{
    put(at("earlier.pdf"), "earlier");
    for (const char* name : {"earlier.pdf", "new.pdf"}) {
        SCOPED_TRACE(name);
        const fs::path target = at(name);
        const pid_t child = testing_support::startChild([&](const std::function<void()>& ready) {
            rt::WholeFile out(target.string());
            if (!out.open() || !out.write(longText()))
                return 1;
            ready();
            pause();
            return 0;
        });
        ASSERT_GT(child, 0);
        kill(child, SIGKILL);
        EXPECT_EQ(testing_support::waitForChild(child), -1);
    }
    EXPECT_EQ(bytesOf(at("earlier.pdf")), "earlier");
    // Nothing of the killed runs is left, under the target's name or beside it.
    EXPECT_EQ(names(), std::set<std::string>{"earlier.pdf"});
}

TEST_F(WholeFile, AFileThatKeepsTheEarlierOneTakesTheNextFreeName)
{
    put(at("Labels.pdf"), "earlier");
    const std::string text = longText();
    std::vector<std::unique_ptr<rt::WholeFile>> outputs;
    for (int run = 0; run < 3; ++run) {
        outputs.push_back(std::make_unique<rt::WholeFile>(at("Labels.pdf").string()));
        ASSERT_TRUE(outputs.back()->open());
        ASSERT_TRUE(outputs.back()->write(text + std::to_string(run)));
    }
    // Committed in another order than they were begun: each takes a name
    // free at its end.
    for (const int run : {2, 0, 1})
        ASSERT_TRUE(outputs[static_cast<size_t>(run)]->commit(rt::Earlier::Kept)) << outputs[static_cast<size_t>(run)]->error();
    EXPECT_EQ(outputs[2]->target(), at("Labels (2).pdf").string());
    EXPECT_EQ(outputs[0]->target(), at("Labels (3).pdf").string());
    EXPECT_EQ(outputs[1]->target(), at("Labels (4).pdf").string());
    EXPECT_EQ(bytesOf(at("Labels.pdf")), "earlier");
    EXPECT_EQ(bytesOf(at("Labels (3).pdf")), text + "0");
    EXPECT_EQ(names(), (std::set<std::string>{"Labels.pdf", "Labels (2).pdf", "Labels (3).pdf", "Labels (4).pdf"}));
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(at("Labels (2).pdf")).permissions()), 0666 & ~mask);
}

TEST_F(WholeFile, APipeIsWrittenStraight)
{
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    const int reader = ::open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    rt::WholeFile out(at("pipe").string());
    ASSERT_TRUE(out.open()) << out.error();
    ASSERT_TRUE(out.write("Name,Ort\r\n"));
    ASSERT_TRUE(out.commit()) << out.error();
    char buffer[64] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 10);
    ::close(reader);
    EXPECT_EQ(std::string(buffer), "Name,Ort\r\n");
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
    EXPECT_EQ(names(), std::set<std::string>{"pipe"});
}

// After a power loss a name is there only if its folder reached the disk
// with it: the folder is synced once the file is under its name, however
// it got there.
TEST_F(WholeFile, TheFolderIsSyncedWithTheFinishedFileUnderItsName)
{
    const fs::path folder = fs::canonical(folder_);
    const struct {
        const char* what;
        const char* target;
        rt::Earlier earlier;
        bool hardLinks;
        const char* taken; // the name the file is to take
    } cases[] = {
        {"a new file", "new.csv", rt::Earlier::Replaced, true, "new.csv"},
        {"over an earlier file", "earlier.csv", rt::Earlier::Replaced, true, "earlier.csv"},
        {"beside an earlier file", "earlier.csv", rt::Earlier::Kept, true, "earlier (2).csv"},
        {"beside it without hard links", "earlier.csv", rt::Earlier::Kept, false, "earlier (3).csv"},
    };
    put(at("earlier.csv"), "earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(c.what) + "\n";
        rt::WholeFile out(at(c.target).string());
        ASSERT_TRUE(out.open()) << out.error();
        ASSERT_TRUE(out.write(text));
        std::vector<std::map<std::string, std::string>> atFolderSyncs;
        {
            testing_support::SyncWatch watch([&](const fs::path& path, bool isFolder) {
                if (isFolder && path == folder)
                    atFolderSyncs.push_back(contents());
            });
            std::optional<testing_support::WithoutHardLinks> withoutLinks;
            if (!c.hardLinks)
                withoutLinks.emplace();
            ASSERT_TRUE(out.commit(c.earlier)) << out.error();
        }
        EXPECT_EQ(out.target(), at(c.taken).string());
        ASSERT_FALSE(atFolderSyncs.empty());
        EXPECT_EQ(atFolderSyncs.back()[c.taken], text);
    }
}

// Where the disk has no hard links (vfat, some network shares) a file that
// keeps the earlier one is renamed to its free name; a file that another
// program made there after the name was found free is kept all the same.
TEST_F(WholeFile, WithoutHardLinksAFileMadeMeanwhileIsNeverReplaced)
{
    const struct {
        const char* what;
        bool earlier;       // a file is under the name from the start
        bool madeMeanwhile; // another program makes one just before the rename
        bool renameFlags;   // the disk can refuse a rename over a file
        const char* taken;
    } cases[] = {
        {"a free name", false, false, true, "Labels.pdf"},
        {"an earlier file", true, false, true, "Labels (2).pdf"},
        {"a file made meanwhile", false, true, true, "Labels (2).pdf"},
        {"a free name where renames cannot refuse", false, false, false, "Labels.pdf"},
        {"an earlier file where renames cannot refuse", true, false, false, "Labels (2).pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name : names())
            fs::remove(at(name));
        if (c.earlier)
            put(at("Labels.pdf"), "earlier");
        rt::WholeFile out(at("Labels.pdf").string());
        ASSERT_TRUE(out.open()) << out.error();
        ASSERT_TRUE(out.write("%PDF-1.4 new"));
        {
            testing_support::WithoutHardLinks withoutLinks([&](const std::string& name) {
                if (c.madeMeanwhile && name == at("Labels.pdf").string() && !fs::exists(name))
                    put(name, "another program's");
            });
            std::optional<testing_support::WithoutRenameFlags> withoutFlags;
            if (!c.renameFlags)
                withoutFlags.emplace();
            ASSERT_TRUE(out.commit(rt::Earlier::Kept)) << out.error();
        }
        EXPECT_EQ(out.target(), at(c.taken).string());
        EXPECT_EQ(bytesOf(at(c.taken)), "%PDF-1.4 new");
        if (c.earlier || c.madeMeanwhile) {
            EXPECT_EQ(bytesOf(at("Labels.pdf")), c.earlier ? "earlier" : "another program's");
        }
        EXPECT_EQ(names().size(), c.earlier || c.madeMeanwhile ? 2u : 1u);
    }
}

// Waits until a FIFO holds all it can, short of less than a page, that is
// until its writer waits for room; false when the writer has gone.
bool waitUntilFull(int reader)
{
    const int full = fcntl(reader, F_GETPIPE_SZ) - PIPE_BUF;
    for (int held = 0; held < full; std::this_thread::yield()) {
        pollfd gone{reader, POLLIN, 0};
        if (ioctl(reader, FIONREAD, &held) != 0 || (poll(&gone, 1, 0) == 1 && (gone.revents & POLLHUP) && held < full))
            return false;
    }
    return true;
}

// The reader of a FIFO that takes a few pages once its writer waits for
// room, waits until the writer has filled them part of the way through a
// write, and goes away: the write ends short, the next one fails.
void readAFewPagesAndGoAway(const fs::path& fifo)
{
    const int reader = ::open(fifo.c_str(), O_RDONLY);
    if (reader < 0 || !waitUntilFull(reader))
        _exit(1);
    char pages[8192];
    for (size_t taken = 0; taken < sizeof pages;) {
        const ssize_t n = ::read(reader, pages + taken, sizeof pages - taken);
        if (n <= 0)
            _exit(1);
        taken += static_cast<size_t>(n);
    }
    _exit(waitUntilFull(reader) ? 0 : 1);
}

// A pipe or a device that fails part-way says why, whether the bytes go
// through write() or through the device, as a PDF's do.
TEST_F(WholeFile, APipeOrDeviceThatFailsSaysWhy)
{
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        fs::path target;
        bool throughDevice;
        const char* reason;
    } cases[] = {
        {"a FIFO whose reader goes away", at("pipe"), false, "broken pipe"},
        {"a FIFO whose reader goes away, through the device", at("pipe"), true, "broken pipe"},
        {"a full device", "/dev/full", false, "no space left on device"},
        {"a full device, through the device", "/dev/full", true, "no space left on device"},
    };
    const fs::path said = at("said.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = testing_support::runChild([&] {
            std::signal(SIGPIPE, SIG_IGN); // the write fails instead of ending the program
            if (fs::is_fifo(c.target) && fork() == 0)
                readAFewPagesAndGoAway(c.target);
            rt::WholeFile out(c.target.string());
            if (!out.open())
                return 3;
            // Row by row, as an export writes, until a row fails; a writer
            // on the device asks after each piece, as the PDF's does.
            const std::string row = "Name 00001,Zusatz,Strasse 1,12345,Ort\r\n";
            bool written = true;
            for (int rows = 0; written && rows < 1000000; ++rows) {
                if (c.throughDevice) {
                    out.device()->write(row.data(), static_cast<qint64>(row.size()));
                    written = out.check();
                } else {
                    written = out.write(row);
                }
            }
            const bool committed = written && out.commit();
            std::ofstream(said) << out.error();
            return committed ? 0 : 1;
        });
        EXPECT_EQ(code, 1);
        EXPECT_NE(bytesOf(said).find(std::string(": ") + c.reason + "."), std::string::npos) << bytesOf(said);
    }
}

} // namespace
