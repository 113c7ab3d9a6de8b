// The help window and the help pages that ship with the program: the Help
// menu's three entries, the links between the pages, the search, and the
// one window that serves the whole run.

#include "runtime/help/help.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

// Every page that ships with the program, the contents page first.
const std::vector<std::string> pageFiles = {
    "index.html",     "frame.html",       "info.html",        "menu-file.html", "menu-edit.html",
    "menu-browse.html", "menu-report.html", "menu-window.html", "menu-help.html", "browse.html",
    "form.html",      "progress.html",    "list-report.html", "labels.html",    "using-help.html", "envelopes.html",
    "import-export.html", "duplicates.html", "choose-addresses.html",
};

// The address form that the browser uses: "form.html" becomes qrc:/help/form.html. Files are
// opened by the other form of the same place, :/help/form.html.
QUrl urlOf(const std::string& file)
{
    return QUrl(QStringLiteral("qrc:/help/") + QString::fromStdString(file));
}

// Gives an empty string when the resource cannot be opened, so a missing page shows up in the
// callers as one without title, text or links.
QString htmlOf(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The links and the named places of a page, as the browser's document sees
// them.
struct PageContents {
    QString title;
    QString text;
    // As written in the page, often relative; a caller has to resolve them against the page's own
    // address before comparing.
    QStringList links;
    QStringList anchors;
};

// Lets QTextDocument parse the page, the same class that stands behind QTextBrowser, so that the
// text can be compared with what the help window shows.
PageContents contentsOf(const QString& resourcePath)
{
    QTextDocument document;
    document.setHtml(htmlOf(resourcePath));
    PageContents page;
    page.title = document.metaInformation(QTextDocument::DocumentTitle);
    page.text = document.toPlainText();
    // Links and anchors are character formats, which belong to the fragments of a block. A link
    // whose text changes format halfway is listed twice, which does no harm as callers only look
    // for a match.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.anchorHref().isEmpty())
                page.links.append(format.anchorHref());
            page.anchors.append(format.anchorNames());
        }
    }
    return page;
}

// Looked up anew at each call, and null while the window is closed, even though the closed window
// still exists.
QWidget* helpWindow()
{
    return visibleWindow(QStringLiteral("HelpWindow"));
}

// Null when the window is not visible or has no such child of that type, so a test has to check
// the result before using it.
template <typename T> T* helpChild(const char* name)
{
    QWidget* window = helpWindow();
    return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Counts hidden windows too, unlike helpWindow(); a second window left behind closed would be
// found here.
int helpWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("HelpWindow"))
            ++count;
    return count;
}

// Compares the whole address, so a page opened at a named place within it does not match the bare
// file name.
bool shows(const std::string& file)
{
    auto* browser = helpChild<QTextBrowser>("HelpBrowser");
    return browser && browser->source() == urlOf(file);
}

// ---------------------------------------------------------------------------
// The Help menu's three entries.

struct Entry {
    const char* name;
    // One of the rt::help functions, called directly and not through the menu of the frame.
    void (*show)();
    std::string page;
    bool searchShown;
};

void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << entry.name;
}

class HelpEntry : public testing::TestWithParam<Entry> {};

// Runs once for each entry: shows the help, then checks the page, the visibility of the search
// and, where the search is shown, the focus.
TEST_P(HelpEntry, OpensTheHelpWindowAtItsPage)
{
    const Entry& entry = GetParam();
    entry.show();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    QWidget* window = helpWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Help"));
    EXPECT_TRUE(window->isWindow());

    auto* browser = helpChild<QTextBrowser>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), urlOf(entry.page));
    // The source alone only tells which address was set; the text shows that something was loaded
    // from it.
    EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty());

    auto* search = helpChild<QWidget>("HelpSearch");
    auto* field = helpChild<QLineEdit>("HelpSearchText");
    ASSERT_NE(search, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(search->isVisible(), entry.searchShown);
    if (entry.searchShown) {
        // focusWidget() of the window names the child that has the focus within it, whether or not
        // the window itself is the active one.
        EXPECT_EQ(window->focusWidget(), field);
    }
}

INSTANTIATE_TEST_SUITE_P(HelpMenu, HelpEntry,
                         testing::Values(Entry{"Contents", rt::help::showContents, "index.html", false},
                                         Entry{"Search", rt::help::showSearch, "index.html", true},
                                         Entry{"HowToUse", rt::help::showHowToUse, "using-help.html", false}),
                         [](const testing::TestParamInfo<Entry>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The pages and their links.

TEST(HelpPages, TheResourcesHoldExactlyThePagesOfTheTable)
{
    // Comparing whole lists works both ways: a page shipped but absent from the table fails, and
    // so does one in the table that was not shipped. The table has the contents page first, so it
    // is sorted to match the listing.
    QStringList expected;
    for (const std::string& file : pageFiles)
        expected.append(QString::fromStdString(file));
    expected.sort();
    const QStringList shipped = QDir(QStringLiteral(":/help")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(shipped, expected);
}

TEST(HelpPages, TheContentsPageLinksEveryPage)
{
    const PageContents contents = contentsOf(QStringLiteral(":/help/index.html"));
    for (const std::string& file : pageFiles) {
        if (file == "index.html")
            continue;
        bool linked = false;
        // The link is made absolute and its place cut off before comparing, so "form.html#top"
        // counts as a link to form.html.
        for (const QString& link : contents.links)
            linked = linked || urlOf("index.html").resolved(QUrl(link)).adjusted(QUrl::RemoveFragment) == urlOf(file);
        EXPECT_TRUE(linked) << file;
    }
}

// The parameter is the file name of a page, and the three tests below run for each page of the
// table.
class HelpPage : public testing::TestWithParam<std::string> {};

TEST_P(HelpPage, HasATitleAndText)
{
    const PageContents page = contentsOf(QStringLiteral(":/help/") + QString::fromStdString(GetParam()));
    EXPECT_FALSE(page.title.trimmed().isEmpty());
    // A page of exactly 200 characters still fails. An unreadable page has no text and fails as
    // well.
    EXPECT_GT(page.text.trimmed().size(), 200);
}

TEST_P(HelpPage, EveryLinkLeadsToAPageAndPlaceThatExist)
{
    const QUrl self = urlOf(GetParam());
    const PageContents page = contentsOf(QStringLiteral(":/help/") + QString::fromStdString(GetParam()));
    for (const QString& link : page.links) {
        // Resolving against the page itself also covers a bare "#place", which leads to the same
        // page.
        const QUrl target = self.resolved(QUrl(link));
        // A link that leaves the resources, such as one to a web address, stops the test here.
        ASSERT_EQ(target.scheme(), QStringLiteral("qrc")) << link.toStdString();
        // Turns the address into a file name: qrc:/help/form.html has the path /help/form.html,
        // and the colon in front makes it a resource that QFile can open.
        const QString resource = QLatin1Char(':') + target.path();
        ASSERT_TRUE(QFile::exists(resource)) << link.toStdString();
        if (target.hasFragment()) {
            // The place has to exist in the page the link leads to, so that page is parsed as
            // well, even when it is the same one.
            const PageContents targetPage = contentsOf(resource);
            EXPECT_TRUE(targetPage.anchors.contains(target.fragment())) << link.toStdString();
        }
    }
}

TEST_P(HelpPage, OpensInTheHelpWindow)
{
    rt::help::showContents();
    auto* browser = helpChild<QTextBrowser>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    browser->setSource(urlOf(GetParam()));
    EXPECT_EQ(browser->source(), urlOf(GetParam()));
    // Compares with the text parsed straight from the resource, which proves that the browser
    // loaded this page and did not just take its address.
    EXPECT_EQ(browser->toPlainText(),
              contentsOf(QStringLiteral(":/help/") + QString::fromStdString(GetParam())).text);
}

// Test names may hold only letters, digits and underscores, and must differ. The part before the
// first dot is kept and other characters become '_': "menu-file.html" gives menu_file.
std::string pageName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param.substr(0, info.param.find('.')))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllPages, HelpPage, testing::ValuesIn(pageFiles), pageName);

// Every page but the contents page itself.
class HelpSubPage : public testing::TestWithParam<std::string> {};

TEST_P(HelpSubPage, LeadsBackToTheContents)
{
    const QUrl self = urlOf(GetParam());
    const PageContents page = contentsOf(QStringLiteral(":/help/") + QString::fromStdString(GetParam()));
    bool linked = false;
    // No place is cut off here, unlike in the test of the contents page: the link must lead to the
    // top of index.html.
    for (const QString& link : page.links)
        linked = linked || self.resolved(QUrl(link)) == urlOf("index.html");
    EXPECT_TRUE(linked);
}

// Skips the first element, which is right only as long as the contents page stays first in
// pageFiles.
INSTANTIATE_TEST_SUITE_P(AllPages, HelpSubPage,
                         testing::ValuesIn(std::vector<std::string>(pageFiles.begin() + 1, pageFiles.end())),
                         pageName);

// ---------------------------------------------------------------------------
// The search.

QListWidget* searchFor(const QString& words)
{
    // Opens the search first, since the field and the list are looked up in the visible window.
    rt::help::showSearch();
    auto* field = helpChild<QLineEdit>("HelpSearchText");
    auto* results = helpChild<QListWidget>("HelpSearchResults");
    if (!field || !results)
        return nullptr;
    // There is one help window for the run, so the field may still hold earlier words, and typed
    // keys would be added to them.
    field->clear();
    // The callers read the list straight away, without Enter or a wait, so it has to follow the
    // typing.
    QTest::keyClicks(field, words);
    return results;
}

// One search: the words as typed, blanks included, and the page that must be the single result.
struct Search {
    const char* name;
    QString words;
    std::string page; // the only page that holds all of them
};

void PrintTo(const Search& search, std::ostream* out)
{
    *out << '"' << search.words.toStdString() << '"';
}

class HelpSearch : public testing::TestWithParam<Search> {};

// Types the words, expects one row, and clicks it as the user would. The row must carry the title
// of the page that then opens.
TEST_P(HelpSearch, FindsTheOnePageThatHoldsTheWordsAndOpensIt)
{
    QListWidget* results = searchFor(GetParam().words);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->count(), 1);
    // The rectangle is in the coordinates of the viewport, which is why the click goes there and
    // not to the list itself.
    const QRect row = results->visualItemRect(results->item(0));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(shows(GetParam().page));
    EXPECT_EQ(results->item(0)->text(),
              contentsOf(QStringLiteral(":/help/") + QString::fromStdString(GetParam().page)).title);
}

INSTANTIATE_TEST_SUITE_P(
    Words, HelpSearch,
    testing::Values(Search{"InformationWindow", QStringLiteral("Demoprogramm"), "info.html"},
                    Search{"CaseIgnored", QStringLiteral("sICHERHEITSFRAGE"), "form.html"},
                    Search{"Umlaut", QStringLiteral("ZUR\u00DCCKSCHREIBEN"), "form.html"},
                    Search{"KeyNames", QStringLiteral("alt+left"), "using-help.html"},
                    Search{"TwoWordsTogether", QStringLiteral("  Abbrechen   Zusatz "), "list-report.html"}),
    [](const testing::TestParamInfo<Search>& info) { return std::string(info.param.name); });

TEST(HelpSearchWords, EachWordAloneFindsMorePagesThanBothTogether)
{
    // Guards the two-word case above: it only shows that every word must be
    // on the page if each word alone is on several pages.
    for (const QString& word : {QStringLiteral("Abbrechen"), QStringLiteral("Zusatz")}) {
        QListWidget* results = searchFor(word);
        ASSERT_NE(results, nullptr);
        // With two or more pages for each word, the single page found for both can only come from
        // asking for both together.
        EXPECT_GE(results->count(), 2) << word.toStdString();
    }
}

TEST(HelpSearchWords, TheSearchButtonShowsAndHidesTheSearch)
{
    rt::help::showContents();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    auto* button = helpChild<QPushButton>("HelpSearchButton");
    auto* search = helpChild<QWidget>("HelpSearch");
    ASSERT_TRUE(button && search);
    // The starting state matters: showContents() leaves the search hidden, so the first click has
    // to show it and the second to hide it.
    ASSERT_FALSE(search->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(helpWindow()->focusWidget(), helpChild<QLineEdit>("HelpSearchText"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(search->isVisible());
}

TEST(HelpSearchWords, ANonsenseWordFindsNothing)
{
    QListWidget* results = searchFor(QStringLiteral("Xylquorbaz"));
    // A null list would mean that the window or its search is missing, which is not the same as
    // finding nothing.
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->count(), 0);
}

TEST(HelpSearchWords, AWordOnEveryPageListsEveryPage)
{
    QListWidget* results = searchFor(QStringLiteral("contents"));
    ASSERT_NE(results, nullptr);
    // The contents page counts too, so with the 19 pages of the table there must be 19 rows. A new
    // page has to contain the word as well.
    EXPECT_EQ(results->count(), static_cast<int>(pageFiles.size()));
}

TEST(HelpSearchWords, EnterOpensTheFirstPageFound)
{
    QListWidget* results = searchFor(QStringLiteral("VANTRIS"));
    ASSERT_NE(results, nullptr);
    // With a single result there is no doubt which page is the first one.
    ASSERT_EQ(results->count(), 1);
    // The key goes to the field, not to the list, so no row has to be selected beforehand.
    QTest::keyClick(helpChild<QLineEdit>("HelpSearchText"), Qt::Key_Return);
    EXPECT_TRUE(shows("info.html"));
}

// ---------------------------------------------------------------------------
// One window for the whole run, with its history.

TEST(HelpWindowLifetime, CallingAgainKeepsTheOneWindow)
{
    rt::help::showContents();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    QWidget* first = helpWindow();
    rt::help::showContents();
    EXPECT_EQ(helpWindow(), first);
    rt::help::showHowToUse();
    rt::help::showSearch();
    // The same pointer after each of the three entries shows that the window was reused and not
    // replaced by a new one of the same name.
    EXPECT_EQ(helpWindow(), first);
    EXPECT_EQ(helpWindowCount(), 1);
}

TEST(HelpWindowLifetime, AClosedWindowComesBackWithItsHistory)
{
    // Two pages are visited before closing, so that there is a way back to look for afterwards.
    rt::help::showHowToUse();
    rt::help::showContents();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    QWidget* first = helpWindow();
    first->close();
    ASSERT_TRUE(waitUntil([] { return helpWindow() == nullptr; }));

    rt::help::showContents();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    // Closing only hides the window; the same object comes back, and its history with it.
    EXPECT_EQ(helpWindow(), first);
    EXPECT_EQ(helpWindowCount(), 1);
    auto* back = helpChild<QPushButton>("HelpBackButton");
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    // Contents was already the current page when the window was shown again. One step back reaches
    // the page before it, so showing it again added no second step to the history.
    EXPECT_TRUE(shows("using-help.html"));
}

TEST(HelpWindowLifetime, BackAndForwardFollowTheHistory)
{
    rt::help::showContents();
    ASSERT_TRUE(waitUntil([] { return helpWindow() != nullptr; }));
    auto* back = helpChild<QPushButton>("HelpBackButton");
    auto* forward = helpChild<QPushButton>("HelpForwardButton");
    auto* contents = helpChild<QPushButton>("HelpContentsButton");
    ASSERT_TRUE(back && forward && contents);
    // Holds only if the window has shown no other page before in this process, because the one
    // window keeps its history for the whole run.
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    rt::help::showHowToUse();
    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(shows("index.html"));
    // Back at the first page there is nothing further back, while the page just left is now the
    // way forward.
    EXPECT_FALSE(back->isEnabled());
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_TRUE(shows("using-help.html"));
    EXPECT_FALSE(forward->isEnabled());

    // The Contents button leads to the same page as the menu entry, here starting from the page on
    // using the help.
    QTest::mouseClick(contents, Qt::LeftButton);
    EXPECT_TRUE(shows("index.html"));
}

} // namespace
