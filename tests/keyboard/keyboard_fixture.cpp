/*
 * Drives the program by keys alone, for tests that must prove the mouse is not needed. A watch on
 * the application counts mouse events from the end of set-up until tear-down, which fails the test
 * if there were any. Keys go to the widget that would really receive them, after the activation
 * has been brought back from a closed window. The helpers for menus, message boxes and file
 * dialogs build on those key presses and wait for each window to take the focus first, and the
 * browse is read through its list's model.
 */
#include "tests/keyboard/keyboard_fixture.h"

#include "runtime/windows/list_control.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace keyboard_testing {

using testing_support::waitUntil;
using testing_support::windowsSettled;

MouseWatch::MouseWatch()
{
    // Installed on the application object, the filter sees events for its widgets and windows
    // alike, so nothing has to be registered window by window.
    qApp->installEventFilter(this);
}

MouseWatch::~MouseWatch()
{
    qApp->removeEventFilter(this);
}

// One click may be counted more than once as it passes from window to widget, so only zero or not
// zero means anything. Mouse movement is not counted, and returning false lets every event go on
// to its receiver.
bool MouseWatch::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
        ++events_;
        break;
    default:
        break;
    }
    return false;
}

void KeyboardTest::SetUp()
{
    FrameTest::SetUp();
    // The watch starts after the base set-up, so mouse events during that are not held against the
    // test.
    mouse_ = std::make_unique<MouseWatch>();
}

void KeyboardTest::TearDown()
{
    // Checked before the base tear-down, for the same reason: what closing the program does should
    // not count.
    EXPECT_EQ(mouse_->events(), 0) << "the mouse was used";
    mouse_.reset();
    FrameTest::TearDown();
}

namespace {
// A desktop gives the frame its activation back when a menu or a window
// over it closes; the offscreen platform leaves it with the closed one, or
// with none, and the keys would go nowhere.
void activationBackFromAClosedWindow()
{
    QWidget* active = QApplication::activeWindow();
    // A visible active window is left alone, since it may be a dialog that is meant to have the
    // keys; only otherwise is the frame activated.
    if (active && active->isVisible())
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "MAIN$APPFRAME" && window->isVisible())
            window->activateWindow();
    waitUntil([] { return QApplication::activeWindow() && QApplication::activeWindow()->isVisible(); });
}
} // namespace

void KeyboardTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activationBackFromAClosedWindow();
    // An open menu comes first, because it takes the keys while the focus widget may still be the
    // one behind it. After it come the focus widget and, when nothing has the focus, the active
    // window.
    QWidget* to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    ASSERT_NE(to, nullptr) << "nothing takes the keys";
    QTest::keyClick(to, key, modifiers);
}

void KeyboardTest::type(const QString& text)
{
    activationBackFromAClosedWindow();
    QWidget* to = QApplication::focusWidget();
    // The assertion leaves only this function; the test that called it goes on with the failure
    // recorded.
    ASSERT_NE(to, nullptr) << "nothing takes the keys";
    QTest::keyClicks(to, text);
}

void KeyboardTest::menu(Qt::Key heading, Qt::Key entry)
{
    ASSERT_TRUE(windowsSettled());
    // Only the case of no active window is mended here. If some other window is active, the
    // assertion below fails, since the menu's keys would go to the wrong place.
    if (!QApplication::activeWindow()) {
        frame->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == frame; }));
    }
    ASSERT_EQ(QApplication::activeWindow(), frame);
    // The menus answer again once a label run has returned.
    ASSERT_TRUE(waitUntil([this] { return frame->menuBar()->isEnabled(); }, 30000));
    press(heading, Qt::AltModifier);
    // The entry's key may be sent only once the menu is open; before that, press() would hand it
    // to the focus widget. Afterwards the menu must have closed, which shows that the entry was
    // taken.
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    press(entry);
    ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
}

QWidget* KeyboardTest::shown(const QString& label)
{
    // Open, and the keys go to it.
    const auto takesTheKeys = [&] {
        QWidget* window = testing_support::visibleWindow(label);
        if (!window)
            return false;
        activationBackFromAClosedWindow();
        QWidget* focus = QApplication::focusWidget();
        // For a window inside the frame, window() is the frame, and that is what must be active.
        // The focus must then be on the window itself or inside it; isAncestorOf() does not count
        // a widget as its own ancestor.
        return window->window()->isActiveWindow() && focus && (focus == window || window->isAncestorOf(focus));
    };
    EXPECT_TRUE(waitUntil(takesTheKeys, 10000)) << label.toStdString();
    EXPECT_TRUE(windowsSettled());
    // Looked up again, since the window may have changed while things settled; the result is null
    // if it is not there.
    return testing_support::visibleWindow(label);
}

bool KeyboardTest::focused(const QString& objectName)
{
    return waitUntil([&] {
        activationBackFromAClosedWindow();
        // Walks up from the focus widget, so a control also counts as focused when the focus is on
        // a part inside it, such as the view of a list.
        for (QWidget* with = QApplication::focusWidget(); with; with = with->parentWidget())
            if (with->objectName() == objectName)
                return true;
        return false;
    });
}

bool KeyboardTest::answer(const std::string& containing, const QString& button)
{
    const QString wanted = QString::fromStdString(containing);
    QMessageBox* box = nullptr;
    // Finding the box is not enough: it must be active and hold the focus, or the answer would go
    // elsewhere. The variable keeps a box that was found but never took the keys, so the failure
    // message can tell the two cases apart.
    if (!waitUntil([&] {
            for (QMessageBox* shownBox : testing_support::messageBoxes())
                if (shownBox->text().contains(wanted))
                    box = shownBox;
            return box != nullptr && QApplication::activeWindow() == box && QApplication::focusWidget() &&
                   QApplication::focusWidget()->window() == box;
        })) {
        ADD_FAILURE() << "no box that says \"" << containing << "\" took the keys"
                      << (box ? ", one is there" : "");
        return false;
    }
    // "&Yes" gives Alt+Y, which is pressed directly; a text without "&" gives an empty sequence
    // and takes the way by Tab.
    if (const QKeySequence letter = QKeySequence::mnemonic(button); !letter.isEmpty()) {
        press(letter[0].key(), letter[0].keyboardModifiers());
    } else {
        // A button without a letter: Tab to it, and Space presses it.
        const QString text = QString(button).remove(QLatin1Char('&'));
        const auto onIt = [&] {
            auto* focusedButton = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            return focusedButton && focusedButton->text().remove(QLatin1Char('&')) == text;
        };
        // Tab is pressed at most ten times and not at all if the button already has the focus; the
        // limit ends the search when no button has that text.
        for (int step = 0; step < 10 && !onIt(); ++step)
            press(Qt::Key_Tab);
        if (!onIt()) {
            ADD_FAILURE() << "Tab does not reach " << text.toStdString();
            return false;
        }
        press(Qt::Key_Space);
    }
    // The box may be gone as soon as it is answered.
    const QPointer<QMessageBox> answering = box;
    const bool answered = waitUntil([answering] { return !answering || !answering->isVisible(); });
    EXPECT_TRUE(answered) << "the box stays after " << button.toStdString();
    return answered;
}

std::string KeyboardTest::answerFileDialog(const std::filesystem::path& path)
{
    QFileDialog* dialog = nullptr;
    // Waits for the focus to be in the field for the file name, so the path is typed there.
    // Without such a dialog the result is an empty string, otherwise the dialog's title.
    if (!waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
            return dialog != nullptr && QApplication::focusWidget() &&
                   QApplication::focusWidget()->objectName() == "fileNameEdit";
        }))
        return {};
    type(QString::fromStdString(path.string()));
    press(Qt::Key_Return);
    return dialog->windowTitle().toStdString();
}

namespace {
// Gives null while no browse is open, which browsed() and selectedName() turn into an empty
// result.
QTableView* browseRows(QMainWindow& frame)
{
    QWidget* browse = frame.findChild<QWidget*>("BROWSEBYNAME$BROWSEWINDOW");
    auto* list = browse ? browse->findChild<rt::ListControl*>("?LIST") : nullptr;
    return list ? list->view() : nullptr;
}
} // namespace

std::vector<std::string> KeyboardTest::browsed() const
{
    std::vector<std::string> names;
    EXPECT_TRUE(windowsSettled());
    QTableView* rows = browseRows(*frame);
    if (!rows)
        return names;
    // Takes the first column of the rows the model holds at this moment. An empty result can mean
    // an empty browse or none at all.
    for (int row = 0; row < rows->model()->rowCount(); ++row)
        names.push_back(rows->model()->index(row, 0).data().toString().trimmed().toStdString());
    return names;
}

std::string KeyboardTest::selectedName() const
{
    EXPECT_TRUE(windowsSettled());
    QTableView* rows = browseRows(*frame);
    if (!rows || !rows->currentIndex().isValid())
        return {};
    // The name comes from the first column of the current row, whichever column the current cell
    // is in.
    return rows->model()->index(rows->currentIndex().row(), 0).data().toString().trimmed().toStdString();
}

} // namespace keyboard_testing
