#pragma once
// A message box or dialog that a procedure thread waits on, while it is
// open: it stands over the thread's newest window and blocks the thread's
// windows; when it is answered they are free again and the window it stood
// over is active, as the platform would have it. Going before it is
// answered (the program ends while it is open), it takes the widget along.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace rt {

class WindowImpl;

class ModalShown {
public:
    ModalShown() = default;
    ModalShown(const ModalShown&) = delete;
    ModalShown& operator=(const ModalShown&) = delete;
    ~ModalShown();

    // Before the widget is shown.
    void standOverThread(QWidget* widget, int thread);
    // Once it is answered: the widget is deleted later.
    void answered();

private:
    QPointer<QWidget> widget_;
    QPointer<QWidget> over_;
    std::vector<WindowImpl*> blocked_;
};

} // namespace rt
