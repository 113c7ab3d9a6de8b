#pragma once
// The page engine of the browse: a queue of at most one page of rows, filled
// from the address file in name order and moved by row and by page, taken
// to either end, rebuilt at a name; and the three-state thumb (0 at the
// start of the file, 100 at its end, 50 between). Every operation puts the
// key sequence where it needs it before it reads: the file's order is the
// only thing it relies on, so it never counts or numbers records.

#include "runtime/files/keyed_file.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/list_rows.h"
#include "runtime/windows/window.h"

#include <optional>
#include <string>
#include <vector>

namespace browse {

// One row of the list, with its record's position in the name key.
struct BrowseRow {
    rt::Text<40> name;
    rt::Text<40> street;
    rt::Text<5> plz;
    rt::Text<25> city;
    rt::Text<255> position;

    std::string column(int column) const; // name, street, postal code, city
};

using BrowseQueue = rt::Queue<BrowseRow>;

// The controls of the browse window that the engine works on.
struct PageControls {
    int list;
    int change;
    int remove;
    // Further buttons that act on the selected row: off while there is none.
    std::vector<int> onRow = {};
};

class PageEngine {
public:
    PageEngine(rt::Window& window, BrowseQueue& queue, PageControls controls);

    void reload();     // the first page, row 1 selected (window opened, focus gained)
    void selection();  // the selected row into the record buffer, then refresh
    void rowUp();
    void rowDown();
    void pageUp();
    void pageDown();
    void toFirst();
    void toLast();
    void thumbDragged(); // to either end when the thumb was dropped there
    void resized();      // the list shows more or fewer rows: the page read again to fit
    void reread();       // the selected row's record afresh into the buffer
    void locate();       // the page beginning at the buffer's name, that record selected
    void firstPage();
    void refresh();      // after an edit: the page rebuilt at the selected record
    void setRefreshNeeded() { refreshNeeded_ = true; }

    int thumb() const { return thumb_; }

    // A read that failed other than at an end of the file (a file that
    // cannot be read, a server that is gone) ends the page as the end of
    // the file would, and nothing more is read until the browse has taken
    // the failure to tell the user. Once told, further failures end pages
    // silently until a read brings a row again (a skip read only reads a
    // row already shown): a file that stays unreadable is reported once,
    // not at every event.
    std::optional<rt::ErrorState> takeReadFailure();

private:
    int pageSize() const;
    int selected() const;
    bool hasRows() const { return queue_.records() > 0; }
    BrowseRow currentRow() const;  // the record buffer's record as a row
    void copySelectedRow();        // the selected row's fields into the buffer
    void resetTo(int row);         // the key sequence back on a row's record
    bool read(bool forward); // the next or previous record; false when there is none
    void readForward();
    void readBackward();
    void enableControls(bool enabled);
    void showRowsOrClear();

    rt::Window& window_;
    BrowseQueue& queue_;
    PageControls controls_;
    int thumb_ = 0;
    int rowsToRead_ = 0;
    rt::Text<255> savedPosition_;
    bool refreshNeeded_ = false;
    std::optional<rt::ErrorState> readFailure_;
    bool failureReported_ = false;
};

} // namespace browse
