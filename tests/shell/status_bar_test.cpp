// The frame's status bar at the frame's defined size: every menu entry's
// message shows whole while its menu is open, and a section too narrow for
// its text shows the text's end, with the whole text as its tip.

#include "definitions/main_appframe.h"
#include "runtime/report/print_notice.h"
#include "runtime/windows/status_section.h"
#include "runtime/windows/window_impl.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QStatusBar>
#include <QToolTip>

namespace {

using testing_support::waitUntil;

// Each test starts with the information window closed and the frame at its defined width, because
// whether a text fits depends on that width.
class StatusBar : public ShellTest {
protected:
    void SetUp() override
    {
        startAndCloseInfo();
        // As the frame's definition sizes it.
        const rt::DialogUnits units = rt::DialogUnits::of(frame->font());
        frame->resize(units.across(defs::MAIN_APPFRAME.at.width), units.down(defs::MAIN_APPFRAME.at.height));
        ASSERT_TRUE(waitUntil([this, units] { return frame->width() == units.across(defs::MAIN_APPFRAME.at.width); }));
    }
    // Sections are numbered from 1, and the result is null when the bar has no label of that name.
    QLabel* section(int number) const
    {
        return frame->statusBar()->findChild<QLabel*>(QStringLiteral("StatusSection%1").arg(number));
    }
    // Whether the section shows all of its text, as it lies in the bar now.
    static bool holds(const QLabel& section, const QString& text)
    {
        // The indent is taken off on both sides: a section 300 pixels wide with an indent of 4 has
        // room for a text of 292. Until the section carries the expected text the answer is false,
        // so this can be polled with waitUntil.
        return section.isVisible() && section.text() == text &&
               section.contentsRect().width() - 2 * section.indent() >= section.fontMetrics().horizontalAdvance(text);
    }
};

TEST_F(StatusBar, EveryMenuEntrysMessageShowsWholeWhileItsMenuIsOpen)
{
    QLabel* first = section(1);
    ASSERT_NE(first, nullptr);
    QString longest;
    int shown = 0;
    for (QAction* heading : frame->menuBar()->actions()) {
        QMenu* menu = heading->menu();
        ASSERT_NE(menu, nullptr);
        // Activating a heading opens its menu, as moving along the menu bar would.
        frame->menuBar()->setActiveAction(heading);
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
        if (!heading->statusTip().isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return holds(*first, heading->statusTip()); }))
                << heading->statusTip().toStdString();
            ++shown;
        }
        for (QAction* action : menu->actions()) {
            const QString tip = action->statusTip();
            // Entries without a message are skipped here, just as the count taken from the
            // definition leaves them out.
            if (tip.isEmpty())
                continue;
            SCOPED_TRACE(tip.toStdString());
            menu->setActiveAction(action);
            // The bar must have the message as soon as the entry is active, while the section's
            // text and layout are given time to follow.
            EXPECT_EQ(frame->statusBar()->currentMessage(), tip);
            EXPECT_TRUE(waitUntil([&] { return holds(*first, tip); }))
                << first->contentsRect().width() << " for " << first->fontMetrics().horizontalAdvance(tip);
            longest = tip.size() > longest.size() ? tip : longest;
            ++shown;
        }
        menu->close();
    }
    // Every message the frame's menus define, the longest among them.
    int defined = 0;
    // Counted from the definition and not from the widgets, so a message lost while the menus were
    // built makes the two counts differ. Each comparison adds 0 or 1.
    for (const rt::MenuEntry& menu : defs::MAIN_APPFRAME.menuBar) {
        defined += !menu.message.empty();
        for (const rt::MenuEntry& item : menu.entries)
            defined += !item.message.empty();
    }
    EXPECT_EQ(shown, defined);
    // Guards the test itself: without a message of at least 35 characters, fitting into the
    // section would prove little.
    EXPECT_GE(longest.size(), 35) << longest.toStdString();
    // With the menus closed, every section is back in its place.
    frame->menuBar()->setActiveAction(nullptr);
    for (int number = 1; number <= 4; ++number)
        EXPECT_TRUE(waitUntil([&] { return section(number)->isVisible(); })) << number;
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
}

TEST_F(StatusBar, ASectionTooNarrowShowsTheEndOfItsTextAndAllOfItAsItsTip)
{
    struct Case {
        const char* what;
        int section;
        QString text;
    };
    // The two texts reach the bar by different routes, a print notice into section 3 and an
    // ordinary message into section 1.
    const Case cases[] = {
        {"a run's notice", 3, QStringLiteral("Labels 3 x 9 cancelled: nothing printed")},
        {"a message outside the menus", 1,
         QStringLiteral("The list of every address in name order, read a page at a time from the file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.section == 3)
            rt::showPrintNotice(c.text);
        else
            frame->statusBar()->showMessage(c.text);
        auto* shown = dynamic_cast<rt::StatusSection*>(section(c.section));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), c.text) << "the whole text, for assistive technology too";
        ASSERT_TRUE(waitUntil([&] { return shown->isVisible(); }));
        // Makes sure the case really is one of a text too wide for its section, without which the
        // checks on cutting would mean nothing.
        EXPECT_LT(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(c.text)) << "too narrow";
        EXPECT_TRUE(shown->isCut());
        const QString end = shown->shownText();
        // U+2026 is the ellipsis that stands for the part cut off. It is a single character, so
        // mid(1) leaves just the kept end: "…nothing printed" becomes "nothing printed".
        EXPECT_TRUE(end.startsWith(QChar(0x2026))) << end.toStdString();
        EXPECT_TRUE(c.text.endsWith(end.mid(1))) << end.toStdString();
        EXPECT_GT(end.size(), 10) << "as much of the end as there is room for";
        EXPECT_LE(shown->fontMetrics().horizontalAdvance(end), shown->contentsRect().width());

        // The tip is asked for with a help event sent straight to the section, so the test depends
        // neither on the mouse pointer nor on the hover delay.
        const QPoint inside(shown->width() / 2, shown->height() / 2);
        QHelpEvent help(QEvent::ToolTip, inside, shown->mapToGlobal(inside));
        QApplication::sendEvent(shown, &help);
        EXPECT_TRUE(waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == c.text; }))
            << QToolTip::text().toStdString();
        // Hidden so that a tip left from this case is not still on screen in the next one.
        QToolTip::hideText();
    }
    // A text that fits shows whole.
    frame->statusBar()->showMessage(QStringLiteral("Ready"));
    // The last case left this section with a cut text, so this also checks that it goes back to
    // showing a text whole.
    auto* first = dynamic_cast<rt::StatusSection*>(section(1));
    EXPECT_EQ(first->shownText(), "Ready");
    EXPECT_FALSE(first->isCut());
}

} // namespace
