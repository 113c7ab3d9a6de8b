/*
 * Lets a test act as the user on real widgets and wait for the outcome by polling. waitUntil is
 * the base: the searches for dialogs and the settled checks hand it a condition, and it runs the
 * event loop between looks, so the calls belong on the GUI thread. The answering functions pick a
 * visible dialog by its type and send it clicks or keys. The settled checks read the state of the
 * runtime's windows directly, and dragAndDrop sends its events at once, without waiting.
 */
#include "tests/support/gui.h"

#include "runtime/windows/events.h"
#include "runtime/windows/window_impl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace testing_support {

// The condition is tested before the clock, so it gets one look even with a limit of 0, and one
// that already holds returns without running any events.
bool waitUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Called outside a running event loop, processEvents leaves deleteLater's deletions
        // pending. Sending them here lets closed windows really go away during a wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qSleep(2);
    }
    return true;
}

bool postedEventsHandled(int milliseconds)
{
    // Shared: the call may still run after a wait that gave up.
    auto handled = std::make_shared<bool>(false);
    // The queued call lines up behind the events of normal priority already posted to this thread,
    // so the flag turns true only after those.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
    return waitUntil([&handled] { return *handled; }, milliseconds);
}

QWidget* visibleWindow(const QString& objectName)
{
    // This looks through child widgets as well as top-level ones, and the first match wins, so
    // names should be unique among visible widgets.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

std::vector<QMessageBox*> messageBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

QMessageBox::StandardButton standardButtonFor(int code)
{
    switch (code) {
    case rt::button::OK:
        return QMessageBox::Ok;
    case rt::button::YES:
        return QMessageBox::Yes;
    case rt::button::NO:
        return QMessageBox::No;
    case rt::button::RETRY:
        return QMessageBox::Retry;
    case rt::button::CANCEL:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::NoButton;
    }
}

int buttonCodeOf(QMessageBox::StandardButton button)
{
    // The reverse is found by trying each code, which keeps standardButtonFor the only table.
    // NoButton and buttons outside the five give 0.
    for (int code : {rt::button::OK, rt::button::YES, rt::button::NO, rt::button::RETRY, rt::button::CANCEL})
        if (standardButtonFor(code) == button)
            return code;
    return 0;
}

bool answerMessageBox(int buttonCode, const std::string& containing, int milliseconds)
{
    QMessageBox* found = nullptr;
    const QString wanted = QString::fromStdString(containing);
    const bool came = waitUntil(
        [&] {
            for (QMessageBox* box : messageBoxes())
                if (wanted.isEmpty() || box->text().contains(wanted)) {
                    found = box;
                    return true;
                }
            return false;
        },
        milliseconds);
    if (!came)
        return false;
    // A box without the wanted button stays open, and the caller gets the same false as when no
    // box came.
    QAbstractButton* button = found->button(standardButtonFor(buttonCode));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

std::string answerFileDialog(const std::string& path, int milliseconds)
{
    QFileDialog* dialog = nullptr;
    const bool came = waitUntil(
        [&] {
            // The loop does not stop at a match, so with several visible dialogs the last in the
            // list is answered.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
            return dialog != nullptr;
        },
        milliseconds);
    if (!came)
        return {};
    // The caption is read first because the keys below may close and delete the dialog.
    const std::string caption = dialog->windowTitle().toStdString();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // Without the name entry, which is found by its object name in Qt's own dialog, Escape still
    // ends the dialog, so its caller is not left waiting.
    if (path.empty() || !name) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return caption;
    }
    name->setFocus();
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
    return caption;
}

namespace {

bool waitsForItsNextEvent(const rt::WindowImpl& window)
{
    // An empty queue is not enough: a procedure still working on the event it just took has one
    // too, but waiting is false then. A blocked window counts as settled even with events queued.
    return window.blocked > 0 || (window.queue.empty() && window.waiting);
}

} // namespace

bool windowsSettled(int milliseconds)
{
    return waitUntil(
        [] {
            // The list is fetched anew at each look, since windows open and close meanwhile. With
            // none open the answer is true at once.
            const auto windows = rt::openWindows();
            return std::all_of(windows.begin(), windows.end(),
                               [](const rt::WindowImpl* window) { return waitsForItsNextEvent(*window); });
        },
        milliseconds);
}

bool windowSettled(const rt::WindowImpl& window, int milliseconds)
{
    // The window is held by reference and must outlive the wait, during which events run.
    return waitUntil([&window] { return waitsForItsNextEvent(window); }, milliseconds);
}

std::unique_ptr<QMimeData> localFiles(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.push_back(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

bool dragAndDrop(QWidget* over, const QMimeData& data)
{
    // The handle is null until the top-level widget has a native window, so it must have been
    // shown before.
    QWindow* window = over->window()->windowHandle();
    if (!window)
        return false;
    // The events need the top-level window's coordinates: a widget at (10, 20) of size 101 by 41
    // has its middle at (50, 20), which becomes (60, 40).
    const QPointF at = QPointF(over->mapTo(over->window(), over->rect().center()));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        // A refused drag ends with a leave, as when the pointer moves away, and no drop is sent.
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

} // namespace testing_support
