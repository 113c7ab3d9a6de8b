/*
 * Lets a coroutine wait for the answer to a message box without an event loop of its own, and
 * switches the busy cursor. await_suspend() builds the box, blocks the windows of the calling
 * thread, shows the box and returns. When the box finishes, its handler stores the button's code
 * in answer_, lifts the block and hands the coroutine to the scheduler.
 */
#include "runtime/message_box.h"
#include "runtime/scheduler.h"
#include "runtime/window_impl.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace rt {

namespace {

struct ButtonCode {
    int code;
    QMessageBox::StandardButton standard;
};
// In the order the box shows them.
constexpr ButtonCode buttonCodes[] = {
    {button::OK, QMessageBox::Ok},       {button::YES, QMessageBox::Yes},
    {button::NO, QMessageBox::No},       {button::RETRY, QMessageBox::Retry},
    {button::CANCEL, QMessageBox::Cancel},
};

int codeOf(QMessageBox::StandardButton standard)
{
    for (const ButtonCode& entry : buttonCodes)
        if (entry.standard == standard)
            return entry.code;
    return 0;
}

} // namespace

MessageAwaiter::MessageAwaiter(std::string text, std::string caption, Icon icon, int buttons,
                               int defaultButton)
    : text_(std::move(text)), caption_(std::move(caption)), icon_(icon), buttons_(buttons),
      default_(defaultButton)
{
}

MessageAwaiter::~MessageAwaiter()
{
    // The waiting frame can go while its box is still open (program end).
    if (box_) {
        // Cut off first, so that nothing the box emits while it goes can reach the handler, which
        // would use this awaiter and resume its frame.
        QObject::disconnect(box_, nullptr, nullptr, nullptr);
        delete box_;
    }
    unblockWindows(blocked_);
}

void MessageAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    const int thread = scheduler::currentThread();
    QWidget* parent = parentForThread(thread);
    box_ = new QMessageBox(parent);
    box_->setObjectName("MessageBox");
    // Not modal for Qt, because the block is laid below on this thread's windows only.
    box_->setWindowModality(Qt::NonModal);
    box_->setWindowTitle(QString::fromStdString(caption_));
    // Texts carry what users typed: never read as markup, blanks kept.
    box_->setTextFormat(Qt::PlainText);
    box_->setText(QString::fromStdString(text_));
    box_->setIcon(icon_ == Icon::Question      ? QMessageBox::Question
                  : icon_ == Icon::Exclamation ? QMessageBox::Warning
                                               : QMessageBox::NoIcon);
    QMessageBox::StandardButtons shown;
    // The codes are bits, so several buttons can be asked for in one number; if none is known, the
    // box gets OK.
    for (const ButtonCode& entry : buttonCodes)
        if (buttons_ & entry.code)
            shown |= entry.standard;
    if (!shown)
        shown = QMessageBox::Ok;
    box_->setStandardButtons(shown);
    for (const ButtonCode& entry : buttonCodes)
        if (default_ == entry.code && (shown & entry.standard))
            box_->setDefaultButton(entry.standard);
    // Closing the box by its frame or Escape answers Cancel, else No, else OK.
    for (auto standard : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (shown & standard) {
            box_->setEscapeButton(standard);
            break;
        }
    }
    blocked_ = blockThreadWindows(thread, nullptr);
    QObject::connect(box_, &QMessageBox::finished, box_, [this, thread, waiting] {
        QAbstractButton* pressed = box_->clickedButton();
        answer_ = pressed ? codeOf(box_->standardButton(pressed)) : 0;
        // No button with a code was pressed, so the escape button answers: a box with Yes and No
        // closed by its frame gives the code of No.
        if (answer_ == 0)
            answer_ = codeOf(static_cast<QMessageBox::StandardButton>(
                box_->standardButton(box_->escapeButton())));
        // The exchange leaves blocked_ empty and box_ becomes null, so the destructor repeats
        // neither step. The box is still emitting its signal, hence deleteLater().
        unblockWindows(std::exchange(blocked_, {}));
        box_->deleteLater();
        box_ = nullptr;
        scheduler::resumeLater(thread, waiting);
    });
    box_->show();
}

void setCursor(Cursor cursor)
{
    // Qt stacks override cursors. The flag keeps one at most on the stack, so a single Normal ends
    // two Busy calls, and a Normal without a Busy does nothing.
    static bool busy = false;
    if (cursor == Cursor::Busy && !busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    } else if (cursor == Cursor::Normal && busy) {
        QApplication::restoreOverrideCursor();
        busy = false;
    }
}

} // namespace rt
