#include "runtime/startup/application.h"
#include "runtime/threads/program.h"
#include "runtime/startup/single_instance.h"
#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QMainWindow>

namespace rt {

void bringFrameForward()
{
    WindowImpl* frame = applicationFrame();
    if (!frame || !frame->top)
        return;
    QWidget* widget = frame->top;
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

int runApplication(int argc, char** argv, const char* instanceKey, Procedure main)
{
    // The program reads no command line: Qt gets the program's name alone,
    // so that options such as -reverse or -qwindowtitle change nothing.
    char* programName[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int count = programName[0] ? 1 : 0;
    QApplication application(count, programName);
    QApplication::setApplicationName(instanceKey);
    SingleInstance instance(instanceKey);
    if (!instance.claim())
        return 0;
    instance.onActivationRequest(bringFrameForward);
    return run(main);
}

} // namespace rt
