/*
 * Keeps the rows on show as a sliding page over the name key, and moves it by setting the key
 * sequence to a record and reading on from there in either direction. A move sets rowsToRead_
 * first, the read loops count it down, and what is left over tells that the file ended or could
 * not be read; thumb and selection are derived from it. The record buffer ADR is both input and
 * output: locate searches by its name, and the moves leave the selected row's fields in it.
 */
#include "browse/page_engine.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"

#include <algorithm>

namespace browse {

using data::ADR;

namespace {

// The busy cursor while a whole page is rebuilt.
class BusyCursor {
public:
    BusyCursor() { rt::setCursor(rt::Cursor::Busy); }
    ~BusyCursor() { rt::setCursor(rt::Cursor::Normal); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

std::string BrowseRow::column(int column) const
{
    switch (column) {
    case 1:
        return name.clip();
    case 2:
        return street.clip();
    case 3:
        return plz.clip();
    case 4:
        return city.clip();
    default:
        return {};
    }
}

PageEngine::PageEngine(rt::Window& window, BrowseQueue& queue, PageControls controls)
    : window_(window), queue_(queue), controls_(controls)
{
}

int PageEngine::pageSize() const
{
    return window_.getInt(controls_.list, rt::Property::VisibleRows);
}

int PageEngine::selected() const
{
    return window_.selectedRow(controls_.list);
}

BrowseRow PageEngine::currentRow() const
{
    BrowseRow row;
    row.name = ADR->NAME;
    row.street = ADR->STRASSE;
    row.plz = ADR->PLZ;
    row.city = ADR->ORT;
    // Taken while this record is the one just read; later it leads back to the row, and tells
    // apart records that share a name.
    row.position = rt::position(ADR.KEY_NAME);
    return row;
}

// Fills just the four fields shown in the list; an action on the whole record calls reread first.
void PageEngine::copySelectedRow()
{
    if (!hasRows())
        return;
    const BrowseRow& row = queue_.get(selected());
    ADR->NAME = row.name;
    ADR->STRASSE = row.street;
    ADR->PLZ = row.plz;
    ADR->ORT = row.city;
}

void PageEngine::resetTo(int row)
{
    rt::resetToPosition(ADR.KEY_NAME, queue_.get(row).position.clip());
}

bool PageEngine::read(bool forward)
{
    if (forward)
        rt::readNext(ADR);
    else
        rt::readPrevious(ADR);
    if (rt::errorCode() == rt::error::NONE)
        return true;
    // Reaching an end of the file is no failure. Of several real ones the first is kept until
    // takeReadFailure hands it over.
    if (rt::errorCode() != rt::error::RECORD_NOT_AVAILABLE && !failureReported_ && !readFailure_)
        readFailure_ = rt::errorState();
    return false;
}

std::optional<rt::ErrorState> PageEngine::takeReadFailure()
{
    std::optional<rt::ErrorState> failure = std::move(readFailure_);
    // A moved-from optional still holds a value, so without this reset the read loops would stay
    // stopped.
    readFailure_.reset();
    failureReported_ = failureReported_ || failure.has_value();
    return failure;
}

// Appends up to rowsToRead_ rows. A row leaves the top only once a new one has been read, so at
// the end of the file a full page keeps its rows.
void PageEngine::readForward()
{
    while (rowsToRead_ > 0 && !readFailure_) {
        if (!read(true))
            return; // no further record, or none that can be read
        failureReported_ = false; // a new row: the file reads again
        if (queue_.records() == pageSize())
            queue_.removeFirst();
        --rowsToRead_;
        queue_.append(currentRow());
    }
}

void PageEngine::readBackward()
{
    while (rowsToRead_ > 0 && !readFailure_) {
        if (!read(false))
            return;
        failureReported_ = false;
        if (queue_.records() == pageSize())
            queue_.removeLast();
        --rowsToRead_;
        queue_.prepend(currentRow());
    }
}

void PageEngine::enableControls(bool enabled)
{
    for (int control : {controls_.list, controls_.change, controls_.remove})
        window_.set(control, rt::Property::Disabled, enabled ? 0 : 1);
    for (int control : controls_.onRow)
        window_.set(control, rt::Property::Disabled, enabled ? 0 : 1);
}

void PageEngine::showRowsOrClear()
{
    if (hasRows()) {
        window_.set(controls_.list, rt::Property::Disabled, 0);
        copySelectedRow();
        enableControls(true);
    } else {
        ADR->clear();
        enableControls(false);
    }
}

void PageEngine::firstPage()
{
    BusyCursor busy;
    rt::setToStart(ADR.KEY_NAME);
    queue_.clear();
    rowsToRead_ = pageSize();
    thumb_ = 50;
    readForward();
    // With a page of 10 and 7 records, 3 stay unread and the thumb goes to 0; exactly 10 records
    // leave it at 50.
    if (rowsToRead_ > 0)
        thumb_ = 0; // the whole file fits
    showRowsOrClear();
}

void PageEngine::locate()
{
    BusyCursor busy;
    queue_.clear();
    rt::setToKey(ADR.KEY_NAME);
    savedPosition_.clear();
    if (read(true)) {
        savedPosition_ = rt::position(ADR.KEY_NAME);
        rt::resetToPosition(ADR.KEY_NAME, savedPosition_.clip()); // read it again as the first row
    }
    rowsToRead_ = pageSize();
    thumb_ = 50;
    readForward();
    if (rowsToRead_ > 0) {
        // The end came within a page: the page is the file's last.
        thumb_ = 100;
        if (hasRows()) {
            resetTo(1);
            read(false); // the skip read
        } else {
            // Reading backward from here begins with the file's last record, as in toLast.
            rt::setToStart(ADR.KEY_NAME);
        }
        // Fills up from above: with a page of 10 and 3 records from the name on, 7 are read
        // backward and the record found ends up in row 8. If just 4 precede it, 3 stay unread and
        // the whole file is shown.
        readBackward();
        if (rowsToRead_ > 0)
            thumb_ = 0;
    }
    if (!hasRows()) {
        ADR->clear();
        enableControls(false);
        return;
    }
    window_.set(controls_.list, rt::Property::Disabled, 0);
    int row = queue_.records(); // no name at or after the one searched: the last
    if (!savedPosition_.isBlank()) {
        row = queue_.records() + 1; // the record vanished between the reads
        for (int k = 1; k <= queue_.records(); ++k) {
            if (queue_.get(k).position == savedPosition_) {
                row = k;
                break;
            }
        }
    }
    window_.select(controls_.list, row);
    copySelectedRow();
    enableControls(true);
}

void PageEngine::reload()
{
    firstPage();
    window_.select(controls_.list, 1);
    copySelectedRow();
    refresh();
}

void PageEngine::selection()
{
    if (!hasRows())
        return;
    copySelectedRow();
    refresh();
}

// Without the flag this only copies the row and updates the list. With it the selected record is
// reread first, so that locate has its stored name to search by.
void PageEngine::refresh()
{
    if (!refreshNeeded_) {
        copySelectedRow();
    } else {
        if (hasRows())
            rt::rereadByPosition(ADR.KEY_NAME, queue_.get(selected()).position.clip());
        locate();
    }
    window_.set(controls_.list, rt::Property::Thumb, thumb_);
    window_.display();
    refreshNeeded_ = false;
}

void PageEngine::reread()
{
    if (hasRows())
        rt::rereadByPosition(ADR.KEY_NAME, queue_.get(selected()).position.clip());
}

void PageEngine::rowUp()
{
    if (hasRows()) {
        if (selected() > 1) {
            window_.select(controls_.list, selected() - 1);
        } else {
            // The first read after a reset returns the record reset to, here row 1 again; it is
            // read and dropped so that the next one is the row above.
            resetTo(1);
            read(false); // the skip read
            rowsToRead_ = 1;
            readBackward();
            thumb_ = rowsToRead_ == 0 ? 50 : 0;
        }
    }
    selection();
}

void PageEngine::rowDown()
{
    if (hasRows()) {
        if (selected() < queue_.records()) {
            window_.select(controls_.list, selected() + 1);
        } else {
            resetTo(queue_.records());
            read(true); // the skip read
            rowsToRead_ = 1;
            readForward();
            thumb_ = rowsToRead_ == 0 ? 50 : 100;
        }
    }
    selection();
}

void PageEngine::pageUp()
{
    if (hasRows()) {
        const int row = selected();
        resetTo(1);
        read(false); // the skip read
        rowsToRead_ = pageSize();
        readBackward();
        if (rowsToRead_ == 0) {
            thumb_ = 50; // the same row number, a page further up the file
        } else {
            // With a page of 10, row 8 selected and 4 records above, 6 stay unread and the
            // selection goes to row 2: it moves by the part of the page that the list could not.
            window_.select(controls_.list, std::max(row - rowsToRead_, 1));
            thumb_ = 0;
        }
    }
    selection();
}

void PageEngine::pageDown()
{
    if (hasRows()) {
        const int row = selected();
        resetTo(queue_.records());
        read(true); // the skip read
        rowsToRead_ = pageSize();
        readForward();
        if (rowsToRead_ == 0) {
            thumb_ = 50;
        } else {
            window_.select(controls_.list, std::min(row + rowsToRead_, queue_.records()));
            thumb_ = 100;
        }
    }
    selection();
}

void PageEngine::toFirst()
{
    if (hasRows()) {
        firstPage();
        window_.select(controls_.list, 1);
        thumb_ = 0;
    }
    selection();
}

void PageEngine::toLast()
{
    if (hasRows()) {
        BusyCursor busy;
        queue_.clear();
        rt::setToStart(ADR.KEY_NAME);
        rowsToRead_ = pageSize();
        readBackward(); // the last records, each above the one before
        window_.select(controls_.list, queue_.records());
        thumb_ = queue_.records() == pageSize() ? 100 : 0;
    }
    selection();
}

// The page read again from its top row, with as many rows as the list shows
// now, the selected record still selected; a selected record that would no
// longer fit below the top row becomes the top row itself.
void PageEngine::resized()
{
    if (hasRows()) {
        const int row = selected();
        // Copied, not referred to, since locate empties the queue.
        const rt::Text<255> chosen = queue_.get(row).position;
        // After shrinking from 12 to 8 rows, a selection in row 5 keeps the top row, while one in
        // row 11 becomes the top row.
        rt::rereadByPosition(ADR.KEY_NAME, queue_.get(row <= pageSize() ? 1 : row).position.clip());
        locate();
        for (int k = 1; k <= queue_.records(); ++k)
            if (queue_.get(k).position == chosen)
                window_.select(controls_.list, k);
    }
    selection();
}

// Posts the scroll events instead of moving the page itself; the browse's event loop turns them
// into toFirst and toLast. Positions between the ends do nothing.
void PageEngine::thumbDragged()
{
    const int dropped = window_.getInt(controls_.list, rt::Property::Thumb);
    if (dropped == 1)
        window_.post(rt::Event::ScrollTop, controls_.list);
    else if (dropped == 100)
        window_.post(rt::Event::ScrollBottom, controls_.list);
}

} // namespace browse
