#pragma once
// The list control, for the runtime's own use: columns from a format
// string, the rows of a bound queue as they were at the last redisplay, a
// selected row, and a vertical scroll bar whose thumb the procedure sets.
// It never scrolls its rows itself: the keys, the mouse wheel and the
// scroll bar become events for the procedure, which refills the queue.
//
//   Up, Down                 row up (3), row down (4)
//   Page Up, Page Down       page up (5), page down (6)
//   Home / End (also Ctrl)   to first (7), to last (8)
//   wheel                    row up or down, one per notch
//   scroll bar arrows        row up or down; its trough: page up or down
//   thumb dropped            thumb dragged (0x14); the thumb then reads 1 at
//                            the very top, 100 at the very bottom
//   click on a row           new selection (2)
//   double click on a row    new selection (2) if it was not selected, then
//                            the left double click, when it is alerted
//   alerted keys, and printable characters: alerted key (0x0F)
//   its window resized       resized (0x15), when the rows it can show are
//                            no longer those the last redisplay was for
//
// Columns keep their defined widths, and share out the room the list has
// beyond them.

#include "runtime/windows/definitions.h"
#include "runtime/windows/events.h"
#include "runtime/windows/list_rows.h"

#include <QWidget>

#include <set>
#include <string>
#include <vector>

class QScrollBar;
class QTableView;

namespace rt {

class RowsModel;
class WindowImpl;

struct ListColumn {
    int width = 80; // dialog units
    Qt::Alignment alignment = Qt::AlignLeft;
    std::string heading;
    std::string picture;
};
// "80L~Name~@s40@80L~Strasse~@s40@": width, alignment (L, R, C), heading
// between tildes, picture between at signs, for each column.
std::vector<ListColumn> parseListFormat(const std::string& format);

class ListControl : public QWidget {
public:
    ListControl(WindowImpl& window, const ControlDefinition& control, int equate, QWidget* parent);

    void bind(const ListRows* rows) { rows_ = rows; }
    void redisplay();           // takes the queue's rows as they are now
    // Counted against the bound queue as it is now: a row beyond the last
    // is the last.
    int selectedRow() const;
    void selectRow(int row);
    void setThumb(int value);
    int thumb() const { return dropped_ > 0 ? dropped_ : thumb_; }
    int visibleRows() const;
    void alert(int keyCode) { alerted_.insert(keyCode); }

    QTableView* view() const { return view_; }
    QScrollBar* scrollBar() const { return bar_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(Event event);
    void reportKey(int keyCode, std::string character = {});
    bool handleKey(QKeyEvent& key);
    void handleWheel(QWheelEvent& wheel);
    bool handleDoubleClick(QMouseEvent& click);
    void scrollBarAction(int action);
    void userSelected(int row);
    void showSelection();
    void fitColumns();
    void checkVisibleRows();

    WindowImpl& window_;
    int equate_;
    const ListRows* rows_ = nullptr;
    RowsModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QScrollBar* bar_ = nullptr;
    std::set<int> alerted_;
    std::vector<int> columnWidths_; // as defined, in pixels
    int shownFor_ = 0;              // the visible rows at the last redisplay
    bool checkPending_ = false;
    int selected_ = 0;
    int thumb_ = 0;   // where the procedure put the thumb
    int dropped_ = 0; // where the user dropped it, until the procedure puts it again
    int wheelRest_ = 0; // a part of a notch, from fine-grained wheels
    bool showing_ = false; // the list itself changes the view's selection
};

} // namespace rt
