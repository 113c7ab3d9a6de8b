// What the user does to a list becomes events for its procedure: keys,
// the mouse wheel, the scroll bar, clicks and double clicks on rows.

#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace rt {

void ListControl::report(Event event)
{
    window_.enqueue(event, equate_, true);
}

void ListControl::reportKey(int keyCode, std::string character)
{
    window_.enqueueKey(equate_, keyCode, std::move(character));
}

void ListControl::userSelected(int row)
{
    if (row == selected_)
        return;
    selected_ = row;
    report(Event::NewSelection);
}

bool ListControl::handleKey(QKeyEvent& key)
{
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;
    switch (key.key()) {
    case Qt::Key_Up:
        report(Event::ScrollUp);
        return true;
    case Qt::Key_Down:
        report(Event::ScrollDown);
        return true;
    case Qt::Key_PageUp:
        report(Event::PageUp);
        return true;
    case Qt::Key_PageDown:
        report(Event::PageDown);
        return true;
    case Qt::Key_Home:
        report(Event::ScrollTop);
        return true;
    case Qt::Key_End:
        report(Event::ScrollBottom);
        return true;
    case Qt::Key_Insert:
        if (plain && alerted_.count(key::INSERT))
            reportKey(key::INSERT);
        return plain;
    case Qt::Key_Delete:
        if (plain && alerted_.count(key::DELETE))
            reportKey(key::DELETE);
        return plain;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (control && alerted_.count(key::CTRL_ENTER)) {
            reportKey(key::CTRL_ENTER);
            return true;
        }
        return false; // Enter presses the window's default button
    default:
        break;
    }
    const QString text = key.text();
    if ((plain || modifiers == Qt::ShiftModifier) && text.size() >= 1 && text.at(0).isPrint()) {
        reportKey(key::CHARACTER, text.toStdString());
        return true;
    }
    return false;
}

void ListControl::handleWheel(QWheelEvent& wheel)
{
    wheelRest_ += wheel.angleDelta().y();
    while (wheelRest_ >= 120) {
        wheelRest_ -= 120;
        report(Event::ScrollUp);
    }
    while (wheelRest_ <= -120) {
        wheelRest_ += 120;
        report(Event::ScrollDown);
    }
}

// The view's own double click needs the press before it on the same rows;
// but the first click's selection has the rows shown anew, and the platform
// sends the second press as the double click alone. So the row under the
// mouse is taken here: it becomes the selected row, then the key is raised.
bool ListControl::handleDoubleClick(QMouseEvent& click)
{
    if (click.button() != Qt::LeftButton)
        return false;
    const int row = view_->rowAt(click.position().toPoint().y()) + 1;
    if (row < 1 || row > view_->model()->rowCount())
        return false;
    if (row != selected_) {
        selected_ = row;
        showSelection();
        report(Event::NewSelection);
    }
    if (alerted_.count(key::MOUSE_LEFT2))
        reportKey(key::MOUSE_LEFT2);
    return true;
}

void ListControl::scrollBarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        report(Event::ScrollUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        report(Event::ScrollDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        report(Event::PageUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        report(Event::PageDown);
        break;
    case QAbstractSlider::SliderToMinimum:
        report(Event::ScrollTop);
        break;
    case QAbstractSlider::SliderToMaximum:
        report(Event::ScrollBottom);
        break;
    case QAbstractSlider::SliderMove:
        return; // the thumb follows the mouse until it is dropped
    default:
        break;
    }
    // The thumb stays where the procedure put it.
    bar_->setSliderPosition(thumb_);
}

bool ListControl::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEnabled())
        return false;
    if (watched == view_ && event->type() == QEvent::KeyPress)
        return handleKey(*static_cast<QKeyEvent*>(event));
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return handleDoubleClick(*static_cast<QMouseEvent*>(event));
    if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
        handleWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    return false;
}

} // namespace rt
