#pragma once
// Rows of a longer list of the procedure's, shown a page at a time in a
// list control that never scrolls by itself: the list reports the user's
// keys and scrolling, the chosen row moves as in the browse, and the rows
// shown follow it.
//
//   if (at.follow(window, LIST, total))
//       at.show(window, LIST, queue, total, [&](int index) { return rowOf(index); });

#include "runtime/windows/list_rows.h"
#include "runtime/windows/window.h"

#include <algorithm>

namespace rt {

class ScrolledRows {
public:
    void reset() { first_ = chosen_ = 0; }
    int chosen() const { return chosen_; } // from 0

    // Whether the current event was one of the list's; the chosen row has
    // moved with it.
    bool follow(Window& window, int list, int total)
    {
        const int visible = visibleRows(window, list);
        switch (window.event()) {
        case Event::NewSelection: chosen_ = first_ + window.selectedRow(list) - 1; break;
        case Event::ScrollUp: --chosen_; break;
        case Event::ScrollDown: ++chosen_; break;
        case Event::PageUp: chosen_ -= visible; first_ -= visible; break;
        case Event::PageDown: chosen_ += visible; first_ += visible; break;
        case Event::ScrollTop: chosen_ = 0; break;
        case Event::ScrollBottom: chosen_ = total - 1; break;
        case Event::ScrollDrag:
            chosen_ = (total - 1) * window.getInt(list, Property::Thumb) / 100;
            first_ = chosen_;
            break;
        default: return false;
        }
        fit(total, visible);
        return true;
    }

    // Refills the queue with the rows shown, selects the chosen one and
    // sets the thumb.
    template <class Row, class Make>
    void show(Window& window, int list, Queue<Row>& queue, int total, Make make)
    {
        const int visible = visibleRows(window, list);
        fit(total, visible);
        queue.clear();
        for (int index = first_; index < total && index < first_ + visible; ++index)
            queue.append(make(index));
        window.select(list, total == 0 ? 0 : chosen_ - first_ + 1);
        const int last = std::max(total - visible, 0);
        window.set(list, Property::Thumb, last == 0 ? 0 : first_ * 100 / last);
    }

private:
    static int visibleRows(Window& window, int list)
    {
        return std::max(window.getInt(list, Property::VisibleRows), 1);
    }

    void fit(int total, int visible)
    {
        chosen_ = std::clamp(chosen_, 0, std::max(total - 1, 0));
        first_ = std::clamp(first_, chosen_ - visible + 1, chosen_);
        first_ = std::clamp(first_, 0, std::max(total - visible, 0));
    }

    int first_ = 0;
    int chosen_ = 0;
};

} // namespace rt
