// Runs a program whose main procedure opens a frame and says what the
// frame became: its title, its layout direction and the arguments the
// application object saw; and it ends cleanly although a static object of
// its own uses the runtime as the program ends. The instance key comes from
// FRAME_PROBE_KEY, so that every command-line argument is the test's own.

#include "runtime/startup/application.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/test_frame.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const rt::WindowDefinition FRAME = testing_support::frameDefinition();

rt::Task<> describeFrame()
{
    rt::Window frame(FRAME);
    frame.open();
    QWidget* top = frame.impl().top;
    std::printf("title=%s\n", top->windowTitle().toStdString().c_str());
    std::printf("direction=%s\n", top->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr");
    std::printf("arguments=%lld\n", static_cast<long long>(QApplication::arguments().size()));
    std::fflush(stdout);
    frame.close();
    co_return;
}

// A static object of the program's own whose end still reaches a thread
// context, as one that closes a file would: made before the runtime's own
// statics, it ends after them.
struct EndsAfterTheRuntime {
    ~EndsAfterTheRuntime() { rt::currentContext().slot<int>(this) = 1; }
};

} // namespace

int main(int argc, char** argv)
{
    static EndsAfterTheRuntime endsLast;
    const char* key = std::getenv("FRAME_PROBE_KEY");
    return rt::runApplication(argc, argv, key ? key : "frame-probe", describeFrame);
}
