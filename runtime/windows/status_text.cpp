/*
 * Writes and reads the text of a status bar section, found by the object name that buildStatusBar
 * gave it; without a frame or a section of that number, writing does nothing and reading gives an
 * empty string.
 */
#include "runtime/windows/status_text.h"

#include "runtime/windows/status_section.h"
#include "runtime/windows/window_impl.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace rt {

namespace {
QLabel* section(int number)
{
    WindowImpl* frame = applicationFrame();
    if (!frame || !frame->frame)
        return nullptr;
    return frame->frame->statusBar()->findChild<QLabel*>(QStringLiteral("StatusSection%1").arg(number));
}
} // namespace

void setStatusText(int number, const std::string& text)
{
    QLabel* shown = section(number);
    if (!shown)
        return;
    // What a procedure says there comes first; a cut takes its end.
    if (auto* status = dynamic_cast<StatusSection*>(shown))
        status->keepBeginning();
    shown->setText(QString::fromStdString(text));
}

std::string statusText(int number)
{
    QLabel* shown = section(number);
    // The whole text, even where the section shows it cut.
    return shown ? shown->text().toStdString() : std::string();
}

} // namespace rt
