/*
 * Ties a widget to a block on its thread's windows: standOverThread sets up both, and answered or
 * else the destructor undoes them.
 */
#include "runtime/windows/modal_shown.h"
#include "runtime/windows/window_impl.h"

#include <utility>

namespace rt {

ModalShown::~ModalShown()
{
    if (widget_) {
        QObject::disconnect(widget_, nullptr, nullptr, nullptr);
        delete widget_.data();
    }
    unblockWindows(blocked_);
}

void ModalShown::standOverThread(QWidget* widget, int thread)
{
    widget_ = widget;
    over_ = standOver(widget, thread);
    blocked_ = blockThreadWindows(thread, nullptr);
}

void ModalShown::answered()
{
    // Left empty, so the destructor has nothing to unblock again.
    unblockWindows(std::exchange(blocked_, {}));
    if (over_ && over_->isVisible())
        over_->activateWindow();
    if (widget_)
        widget_->deleteLater();
    widget_.clear();
}

} // namespace rt
