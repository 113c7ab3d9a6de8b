// The import window goes through the file's addresses only when a choice
// changes how the file is read: not when it gains the focus again, not
// when a choice is made that was already in force. And what it counts it
// says before OK: postal codes that look as if they lost their leading
// zero (marked in the preview too), columns left out, and a file in which
// no street, postal code or city column is recognised.

#include "importing/import_window.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importing_testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Makes the window active, as a user's click does, after another.
void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    testing_support::waitUntil([window] { return QApplication::activeWindow() == window; });
}

TEST_F(ImportWindowTest, TheFileIsGoneThroughAgainOnlyWhenAChoiceChangesHowItIsRead)
{
    std::string csv = "Name;Ort\n";
    for (int n = 1; n <= 500; ++n)
        csv += "J\xFCrgen " + std::to_string(n) + ";K\xF6ln\n";
    dropAndOpen(writeFile("alt.csv", csv));
    ASSERT_TRUE(settled());
    const long opened = importing::wholePasses();
    EXPECT_GT(opened, 0);

    for (int round = 0; round < 3; ++round) {
        activate(frame);
        activate(importWindow());
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(importing::wholePasses(), opened) << "focus changes go through nothing";

    click(check("?HEADERROW"));
    click(check("?HEADERROW"));
    ASSERT_TRUE(settled());
    const long headerTwice = importing::wholePasses();
    EXPECT_EQ(headerTwice, opened + 4) << "each change: one reading and one count";

    pick("?ENCODING", "UTF-8");
    ASSERT_TRUE(settled());
    EXPECT_EQ(importing::wholePasses(), headerTwice + 2);
    EXPECT_EQ(rows("?PREVIEW").at(0).at(1), "J\uFFFDrgen 1");
}

TEST_F(ImportWindowTest, SaysBeforeOkWhatItCountedAndMarksCodesThatLostAZero)
{
    dropAndOpen(writeFile("plz.csv", "Name;PLZ;Ort;Telefon\nAnna;1067;Dresden;1\nBert;89073;Ulm;2\nCarl;10115;Berlin;3\n"));
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"PLZ: leading 0?", "Anna", "", "", "1067", "Dresden"},
                                      {"", "Bert", "", "", "89073", "Ulm"},
                                      {"", "Carl", "", "", "10115", "Berlin"}}));
    EXPECT_EQ(countLine(), "3 addresses to import, 1 with a postal code that may have lost its leading 0 (marked); "
                           "1 column not imported.");
    click(button("?CANCEL"));
    ASSERT_TRUE(settled());

    dropAndOpen(writeFile("namen.csv", "Display Name;Phone\nAnna Arndt;0731 1\n"));
    EXPECT_EQ(countLine(), "No street, postal code or city column is recognised: only names would be imported. "
                           "1 address to import; 1 column not imported.");
    EXPECT_TRUE(button("?OK")->isEnabled()) << "the user may still want the names";
}

} // namespace
} // namespace importing_testing
