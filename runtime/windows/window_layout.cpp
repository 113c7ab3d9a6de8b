// Windows inside the frame: a list grows and shrinks with its window and
// what stands right of it or below it keeps there; a drawing beside the list
// takes half the width the window gains and all the height, and what stands
// under the drawing keeps under it; the Window menu's arrangements never
// make a window smaller than its defined size; a window opens inside the
// frame's area.

#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

const char* const DEFINED_SIZE = "rtDefinedSize";

// The list that follows the window's size: the first with a size of its own.
const ControlDefinition* followingList(const WindowDefinition& definition)
{
    for (const ControlDefinition& control : definition.controls)
        if (control.kind == ControlKind::List && control.at.width != DEFAULT && control.at.height != DEFAULT)
            return &control;
    return nullptr;
}

// A drawing with a size of its own right of the list, which grows beside it.
const ControlDefinition* growingDrawing(const WindowDefinition& definition, const ControlDefinition& list)
{
    for (const ControlDefinition& control : definition.controls)
        if (control.kind == ControlKind::Drawing && control.at.width != DEFAULT && control.at.height != DEFAULT &&
            control.at.x != DEFAULT && control.at.x >= list.at.x + list.at.width)
            return &control;
    return nullptr;
}

void layOut(WindowImpl& window, const ControlDefinition& list)
{
    const DialogUnits& units = window.units;
    const QSize defined(units.across(window.definition.at.width), units.down(window.definition.at.height));
    const QSize grown = window.client->size() - defined;
    const int listWidth = units.across(list.at.width);
    const int listHeight = units.down(list.at.height);
    // However small the window, the list keeps a quarter of its size.
    const int grownWidth = std::max(grown.width(), -listWidth * 3 / 4);
    const int dy = std::max(grown.height(), -listHeight * 3 / 4);
    // A drawing never shrinks below its defined size; the list gives way.
    const ControlDefinition* drawing = growingDrawing(window.definition, list);
    const int drawingWider = drawing ? std::max(grownWidth, 0) - std::max(grownWidth, 0) / 2 : 0;
    const int drawingTaller = drawing ? std::max(dy, 0) : 0;
    const int dx = grownWidth - drawingWider;
    const int listRight = list.at.x + list.at.width;
    const int listBottom = list.at.y + list.at.height;
    int equate = 0;
    for (const ControlDefinition& control : window.definition.controls) {
        if (!control.equate.empty())
            ++equate;
        auto found = window.controls.find(equate);
        if (control.equate.empty() || found == window.controls.end() || !found->second.widget)
            continue;
        QWidget& widget = *found->second.widget;
        if (&control == &list) {
            widget.setGeometry(units.across(list.at.x), units.down(list.at.y), listWidth + dx, listHeight + dy);
            continue;
        }
        if (&control == drawing) {
            widget.setGeometry(units.across(control.at.x) + dx, units.down(control.at.y),
                               units.across(control.at.width) + drawingWider,
                               units.down(control.at.height) + drawingTaller);
            continue;
        }
        // What stands right of the list keeps right of it, what stands below
        // keeps below it, and what stands under the drawing under it.
        const bool right = control.at.x != DEFAULT && control.at.x >= listRight;
        const bool below = control.at.y != DEFAULT && control.at.y >= listBottom;
        const bool underDrawing = right && drawing && control.at.y != DEFAULT &&
                                  control.at.y >= drawing->at.y + drawing->at.height;
        widget.move(right ? units.across(control.at.x) + dx : widget.x(),
                    below ? units.down(control.at.y) + dy
                          : underDrawing ? units.down(control.at.y) + drawingTaller : widget.y());
    }
}

class FollowSize : public QObject {
public:
    FollowSize(WindowImpl& window, const ControlDefinition& list, QObject* parent)
        : QObject(parent), window_(window), list_(list)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && window_.client)
            layOut(window_, list_);
        return false;
    }

private:
    WindowImpl& window_;
    const ControlDefinition& list_;
};

QSize definedSize(const QMdiSubWindow& sub)
{
    const QVariant defined = sub.property(DEFINED_SIZE);
    return defined.isValid() ? defined.toSize() : sub.minimumSizeHint();
}

// The windows an arrangement moves: those shown and not minimised.
QList<QMdiSubWindow*> arranged(QMdiArea& area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        if (sub->isMaximized())
            sub->showNormal();
        windows.push_back(sub);
    }
    return windows;
}

// A place for a window of this size at this point, moved up and left as far
// as it takes to keep it inside the area; a window larger than the area
// keeps to its top left corner.
QPoint inside(const QMdiArea& area, QPoint at, QSize size)
{
    const QSize room = area.viewport()->size();
    return {std::max(0, std::min(at.x(), room.width() - size.width())),
            std::max(0, std::min(at.y(), room.height() - size.height()))};
}

int titleBarHeight(const QMdiSubWindow& sub)
{
    QStyleOptionTitleBar option;
    option.initFrom(&sub);
    return std::max(sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub), 16);
}

// A window larger than the area makes the frame larger, as far as the
// frame's screen has room, and is made as small as the area where that is
// not enough (its list gives way).
void makeRoomFor(QMdiSubWindow& sub, QMdiArea& area)
{
    const QSize missing = sub.size() - area.viewport()->size();
    if (missing.width() <= 0 && missing.height() <= 0)
        return;
    QWidget* frame = area.window();
    if (frame && !frame->isMaximized() && !frame->isFullScreen() && !frame->isMinimized()) {
        frame->resize(frame->size() + missing.expandedTo(QSize(0, 0)));
        fitIntoScreen(*frame);
    }
    if (!QRect(QPoint(), area.viewport()->size()).contains(QRect(QPoint(), sub.size())))
        sub.resize(sub.size().boundedTo(area.viewport()->size()));
}

} // namespace

void followClientSize(WindowImpl& window)
{
    const ControlDefinition* list = followingList(window.definition);
    if (!list || !window.client || !window.definition.mdiChild)
        return;
    window.client->installEventFilter(new FollowSize(window, *list, window.client));
}

void keepDefinedSize(QMdiSubWindow& sub)
{
    sub.setProperty(DEFINED_SIZE, sub.size());
}

// Counted as the list counts its rows, in the window's own font; a list
// whose procedure gives it a smaller font shows a few rows more.
QSize openingSize(const WindowDefinition& definition)
{
    const QFont font = definition.font ? fontFrom(*definition.font, QApplication::font()) : QApplication::font();
    const DialogUnits units = DialogUnits::of(font);
    const QSize defined(units.across(definition.at.width), units.down(definition.at.height));
    const ControlDefinition* list = followingList(definition);
    if (!list || definition.rowsShownAtOpening <= 0)
        return defined;
    const QStyle& style = *QApplication::style();
    const int border = 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth);
    int columns = 0;
    for (const ListColumn& column : parseListFormat(list->text))
        columns += units.across(column.width);
    const QFontMetrics metrics(font);
    const int heading = metrics.height() + 2 * style.pixelMetric(QStyle::PM_HeaderMargin);
    const int rows = definition.rowsShownAtOpening * (metrics.height() + 4);
    const QSize needed(columns + border + style.pixelMetric(QStyle::PM_ScrollBarExtent), heading + rows + border);
    const QSize more = (needed - QSize(units.across(list->at.width), units.down(list->at.height)))
                           .expandedTo(QSize(0, 0));
    return defined + more;
}

QSize roomInsideFrame(const WindowDefinition& definition)
{
    const QSize opening = openingSize(definition);
    if (!definition.mdiChild)
        return opening;
    const QStyle& style = *QApplication::style();
    const int border = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return opening + QSize(2 * border, border + std::max(style.pixelMetric(QStyle::PM_TitleBarHeight), 16));
}

void growWhereRoom(QMdiSubWindow& sub, QSize more)
{
    QMdiArea* area = sub.mdiArea();
    if (!area || sub.isMaximized())
        return;
    const QSize grown = (sub.size() + more).boundedTo(area->viewport()->size()).expandedTo(sub.size());
    if (grown != sub.size())
        sub.resize(grown);
}

// Where the area's own placing leaves a new window partly outside, or over
// another window's title bar, it goes a title bar's height below and right
// of the newest other window instead, so that both title bars show, and as
// far up and left as it must to stay inside.
void placeInsideArea(QMdiSubWindow& sub)
{
    QMdiArea* area = sub.mdiArea();
    if (!area || sub.isMaximized())
        return;
    makeRoomFor(sub, *area);
    QMdiSubWindow* newest = nullptr;
    bool coversATitle = false;
    for (QMdiSubWindow* other : area->subWindowList(QMdiArea::CreationOrder)) {
        if (other == &sub || !other->isVisible() || other->isMinimized() || other->isMaximized())
            continue;
        newest = other;
        const QRect title(other->pos(), QSize(other->width(), titleBarHeight(*other)));
        coversATitle = coversATitle || sub.geometry().intersects(title);
    }
    if (area->viewport()->rect().contains(sub.geometry()) && !coversATitle)
        return;
    QPoint at = sub.pos();
    if (newest) {
        const int step = titleBarHeight(sub);
        at = newest->pos() + QPoint(step, step);
    }
    sub.move(inside(*area, at, sub.size()));
}

// Side by side in a grid of about as many columns as rows, each window as
// large as its cell but never smaller than it was defined.
void tileWindows(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = arranged(area);
    if (windows.isEmpty())
        return;
    const int count = static_cast<int>(windows.size());
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    const QSize room = area.viewport()->size();
    for (int n = 0; n < count; ++n) {
        QMdiSubWindow* sub = windows[n];
        const int column = n % columns;
        const int row = n / columns;
        const QPoint at(column * room.width() / columns, row * room.height() / rows);
        const QPoint end((column + 1) * room.width() / columns, (row + 1) * room.height() / rows);
        const QSize size = QSize(end.x() - at.x(), end.y() - at.y()).expandedTo(definedSize(*sub));
        sub->setGeometry(QRect(inside(area, at, size), size));
    }
}

// Each window a title bar's height below and right of the one before, at
// its own size as far as the area has room for it there, but never smaller
// than it was defined; where the next one would not fit even so, the steps
// begin again at the area's top left corner.
void cascadeWindows(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = arranged(area);
    const QSize room = area.viewport()->size();
    QPoint at(0, 0);
    for (QMdiSubWindow* sub : windows) {
        const QSize defined = definedSize(*sub);
        if (at != QPoint(0, 0) &&
            (at.x() + defined.width() > room.width() || at.y() + defined.height() > room.height()))
            at = QPoint(0, 0);
        const QSize size = sub->size().boundedTo(room - QSize(at.x(), at.y())).expandedTo(defined);
        sub->setGeometry(QRect(inside(area, at, size), size));
        sub->raise();
        const int step = titleBarHeight(*sub);
        at += QPoint(step, step);
    }
    if (!windows.isEmpty())
        area.setActiveSubWindow(windows.back());
}

} // namespace rt
