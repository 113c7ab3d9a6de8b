// Files of addresses reach the import window whatever their names: a
// dropped file is taken by what it holds (a spreadsheet's "Unicode Text"
// is a .txt file), and one that cannot be read says why.

#include "tests/importing/import_window_fixture.h"
#include "tests/support/gui.h"

#include <QMessageBox>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace importing_testing {
namespace {

using testing_support::answerMessageBox;

// As a spreadsheet saves "Unicode Text": UTF-16 little-endian with its
// mark, tabs between the cells, lines ended by CR LF.
std::string unicodeText(const QString& text)
{
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2);
}

TEST_F(ImportWindowTest, ADroppedFileIsTakenByWhatItHoldsWhateverItsName)
{
    const struct {
        const char* file;
        std::string bytes;
        const char* encoding;
        const char* separator;
    } cases[] = {
        {"Adressen.txt", unicodeText("Name\tStraße\tPLZ\tOrt\r\nJürgen Krüger\tLerchenweg 3\t04109\tLeipzig\r\n"),
         "UTF-16LE", "Tab"},
        {"Adressen.tsv", "Name\tStrasse\tPLZ\tOrt\nJürgen Krüger\tLerchenweg 3\t04109\tLeipzig\n", "UTF-8", "Tab"},
        {"Adressen", "Name;Strasse;PLZ;Ort\nJürgen Krüger;Lerchenweg 3;04109;Leipzig\n", "UTF-8", "Semicolon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dropAndOpen(writeFile(c.file, c.bytes));
        EXPECT_EQ(choice("?ENCODING")->currentText().toStdString(), c.encoding);
        EXPECT_EQ(choice("?SEPARATOR")->currentText().toStdString(), c.separator);
        EXPECT_EQ(rows("?PREVIEW"), (std::vector<std::vector<std::string>>{
                                        {"", "Jürgen Krüger", "", "Lerchenweg 3", "04109", "Leipzig"}}));
        click(button("?CANCEL"));
        ASSERT_TRUE(settled());
    }
}

TEST_F(ImportWindowTest, ADroppedFileThatCannotBeReadSaysWhy)
{
    std::filesystem::create_directory(folder() / "Ordner");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(folder() / "Ordner").string(), "does not exist or is not a file"},
        {writeFile("Foto.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)), "it holds binary data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(drop(c.path)) << "taken while it is dragged";
        ASSERT_TRUE(testing_support::waitUntil([] { return !testing_support::messageBoxes().empty(); }));
        const std::string said = testing_support::messageBoxes().front()->text().toStdString();
        EXPECT_EQ(said.rfind("Nothing was imported from " + c.path + ".", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_TRUE(answerMessageBox(rt::button::OK));
        EXPECT_EQ(importWindow(), nullptr);
        ASSERT_TRUE(settled());
    }
}

} // namespace
} // namespace importing_testing
