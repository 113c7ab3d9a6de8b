#include "runtime/windows/message_box.h"
#include "runtime/files/blocking_calls.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/modal_shown.h"
#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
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

// Escape and the close box answer Cancel where the box offers it. A box
// without Cancel wants one of its own answers: Escape and closing do
// nothing there, and it shows no close box.
class AnswerBox : public QMessageBox {
public:
    explicit AnswerBox(bool offersCancel) : offersCancel_(offersCancel) {}

    // Once the box is made up: its setters put back flags of their own.
    void dropCloseBoxUnlessCancel()
    {
        if (!offersCancel_)
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!offersCancel_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (!offersCancel_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool offersCancel_;
};

} // namespace

struct MessageAwaiter::Shown : ModalShown {};

MessageAwaiter::MessageAwaiter(std::string text, std::string caption, Icon icon, int buttons,
                               int defaultButton)
    : text_(std::move(text)), caption_(std::move(caption)), icon_(icon), buttons_(buttons),
      default_(defaultButton)
{
}

// The waiting frame can go while its box is still open (program end).
MessageAwaiter::~MessageAwaiter() = default;

void MessageAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    beforeBlockingCall();
    const int thread = scheduler::currentThread();
    QMessageBox::StandardButtons shown;
    for (const ButtonCode& entry : buttonCodes)
        if (buttons_ & entry.code)
            shown |= entry.standard;
    if (!shown)
        shown = QMessageBox::Ok;
    const bool offersCancel = shown & QMessageBox::Cancel;

    shown_ = std::make_unique<Shown>();
    auto* box = new AnswerBox(offersCancel);
    box->setObjectName("MessageBox");
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QString::fromStdString(caption_));
    // Texts carry what users typed: never read as markup, blanks kept.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text_));
    box->setIcon(icon_ == Icon::Question      ? QMessageBox::Question
                 : icon_ == Icon::Exclamation ? QMessageBox::Warning
                                              : QMessageBox::NoIcon);
    box->setStandardButtons(shown);
    for (const ButtonCode& entry : buttonCodes)
        if (default_ == entry.code && (shown & entry.standard))
            box->setDefaultButton(entry.standard);
    if (offersCancel)
        box->setEscapeButton(QMessageBox::Cancel);
    box->dropCloseBoxUnlessCancel();
    shown_->standOverThread(box, thread);
    QObject::connect(box, &QMessageBox::finished, box, [this, box, offersCancel, thread, waiting] {
        QAbstractButton* pressed = box->clickedButton();
        answer_ = pressed ? codeOf(box->standardButton(pressed)) : offersCancel ? button::CANCEL : default_;
        // The focus goes back where the user left it.
        shown_->answered();
        scheduler::resumeLater(thread, waiting);
    });
    box->show();
}

} // namespace rt
