// File, Import Addresses...: reached with the keyboard, it asks for the file
// in a file dialog and opens the import window on it as a drop does; a
// cancelled dialog imports nothing.

#include "tests/data/second_connection.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace importing_testing {
namespace {

using testing_support::answerFileDialog;
using testing_support::answerMessageBox;
using testing_support::waitUntil;

class FileMenuImport : public ImportWindowTest {
protected:
    // Alt+F opens the File menu, I its entry Import Addresses...
    void importByKeys()
    {
        frame->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return frame->isActiveWindow(); }));
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        QMenu* file = frame->findChild<QAction*>("?FILEMENU")->menu();
        ASSERT_TRUE(waitUntil([file] { return file->isVisible(); }));
        QTest::keyClick(file, Qt::Key_I);
    }
};

TEST_F(FileMenuImport, AsksForTheFileAndOpensTheImportWindowOnIt)
{
    const std::string path = writeFile("Kontakte.txt", "Name\tOrt\r\nAnna Arndt\tBonn\r\n");
    importByKeys();
    EXPECT_EQ(answerFileDialog(path), "Import Addresses");
    ASSERT_TRUE(waitUntil([this] { return importWindow() != nullptr; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(importWindow()->findChild<QLabel*>("?FILENAME")->text().toStdString(), "File: " + path + "  (CSV)");
    EXPECT_EQ(rows("?PREVIEW"), (std::vector<std::vector<std::string>>{{"", "Anna Arndt", "", "", "", "Bonn"}}));
    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "1 address added to the address file."));
    ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(data_testing::SecondConnection().addresses().size(), 1u);
}

TEST_F(FileMenuImport, ACancelledFileDialogImportsNothing)
{
    importByKeys();
    EXPECT_EQ(answerFileDialog(""), "Import Addresses");
    ASSERT_TRUE(settled());
    EXPECT_EQ(importWindow(), nullptr);
    EXPECT_TRUE(testing_support::messageBoxes().empty());
    // The menu goes on: the next import asks again.
    importByKeys();
    EXPECT_EQ(answerFileDialog(""), "Import Addresses");
}

} // namespace
} // namespace importing_testing
