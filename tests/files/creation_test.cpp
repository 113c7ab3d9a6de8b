// Creating the file on disk: its permissions are those the umask gives any
// file the user makes, it is put in place only where no file is, on a disk
// without hard links too, and its name reaches the disk with its folder.

#include "file_fixture.h"
#include "tests/runtime/file_system_calls.h"

#include <sys/stat.h>

#include <optional>

namespace files_test {
namespace {

namespace fs = std::filesystem;

class Creating : public FileTest {};

TEST_F(Creating, MakesTheFileAsTheUmaskSays)
{
    const struct {
        mode_t umask;
        fs::perms made;
    } cases[] = {
        {022, fs::perms(0644)},
        {002, fs::perms(0664)}, // a folder shared by a group: the group writes too
        {077, fs::perms(0600)},
    };
    const mode_t before = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        umask(c.umask);
        createAndOpen(ADR);
        add(ADR, "Meier");
        rt::closeFile(ADR);
        EXPECT_EQ(fs::status(rt::fileName(ADR)).permissions(), c.made);
        fs::remove(rt::fileName(ADR));
    }
    umask(before);
}

TEST_F(Creating, PutsTheFileInPlaceOnlyWhereNoneIsAndSyncsItsFolder)
{
    const struct {
        const char* what;
        bool hardLinks;
        bool madeMeanwhile; // another workstation puts a file there just before the rename
    } cases[] = {
        {"with hard links", true, false},
        {"without hard links", false, false},
        {"without hard links, another file put there meanwhile", false, true},
    };
    const fs::path file = fs::canonical(folder()) / rt::fileName(ADR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool inPlaceWhenSynced = false;
        {
            testing_support::SyncWatch watch([&](const fs::path& path, bool isFolder) {
                if (isFolder && path == file.parent_path() && fs::exists(file))
                    inPlaceWhenSynced = true;
            });
            std::optional<testing_support::WithoutHardLinks> withoutLinks;
            if (!c.hardLinks)
                withoutLinks.emplace([&](const std::string& name) {
                    if (c.madeMeanwhile && fs::path(name).filename() == file.filename())
                        writeBytes(file, "another workstation's file");
                });
            rt::createFile(ADR);
        }
        if (c.madeMeanwhile) {
            EXPECT_EQ(rt::errorCode(), rt::error::ACCESS_DENIED);
            EXPECT_EQ(fileBytes(file).substr(0, 64), "another workstation's file"); // not the file made
        } else {
            ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
            EXPECT_TRUE(inPlaceWhenSynced);
            open(ADR);
            add(ADR, "Meier");
            EXPECT_EQ(allNames(ADR), std::vector<std::string>{"Meier"});
            rt::closeFile(ADR);
        }
        EXPECT_EQ(folderContents(), std::vector<std::string>{file.filename().string()});
        fs::remove(file);
    }
}

} // namespace
} // namespace files_test
