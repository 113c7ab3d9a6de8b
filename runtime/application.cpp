/*
 * Starts the Qt application as a single instance and runs the main procedure; a start that cannot
 * claim the key returns 0 without running it. The running instance answers activation requests by
 * bringing its frame forward.
 */
#include "runtime/application.h"
#include "runtime/program.h"
#include "runtime/single_instance.h"
#include "runtime/window_impl.h"

#include <QApplication>
#include <QMainWindow>

namespace rt {

void bringFrameForward()
{
    WindowImpl* frame = applicationFrame();
    if (!frame || !frame->top)
        return;
    QWidget* widget = frame->top;
    // Raising alone would leave a minimized window minimized.
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
}

int runApplication(int argc, char** argv, const char* instanceKey, Procedure main)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(instanceKey);
    SingleInstance instance(instanceKey);
    if (!instance.claim())
        return 0;
    instance.onActivationRequest(bringFrameForward);
    return run(main);
}

} // namespace rt
