/*
 * Shows the stop text in a modal box and remembers that box in a QPointer. The box deletes itself
 * when closed, which clears the pointer, so a later dismissal finds nothing left to delete.
 */
#include "runtime/threads/stop_notice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace rt {

namespace {
QPointer<QMessageBox>& notice()
{
    static QPointer<QMessageBox> box;
    return box;
}
} // namespace

void showStopNotice(const std::string& text, std::function<void()> dismissed)
{
    // Every other window stops taking input: the program is ending.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->setEnabled(false);
    // Made after the loop above, so the box itself stays enabled.
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(),
                                QString::fromStdString(text), QMessageBox::Ok);
    box->setObjectName("ProgramStopNotice");
    // Shows markup characters in the text as they are written.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [dismissed] { dismissed(); });
    notice() = box;
    // Returns at once; the answer arrives through the event loop.
    box->show();
}

void dismissStopNotice()
{
    if (notice())
        delete notice().data();
}

} // namespace rt
