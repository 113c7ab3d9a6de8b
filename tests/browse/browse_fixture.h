#pragma once
// Browses as the frame starts them, on real address files: a frame on a
// thread of its own, then BROWSEBYNAME on one thread per browse. The test
// works the list as the user does, by keys, clicks and the scroll bar, and
// looks at what it shows.

#include "data/adr.h"
#include "runtime/windows/list_control.h"
#include "tests/data/address_folder.h"

#include <QPushButton>
#include <QStyle>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace browse_testing {

class BrowseTest : public data_testing::AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Addresses named "Adr 001" to "Adr N", in that order.
    static std::vector<data::AdrRecord> numbered(int count);
    static std::string numberedName(int number);

    // Opens one more browse; waits until it shows its first page.
    void openBrowse();
    int openBrowses() const;
    // The n-th browse opened (from 0), its list and its buttons.
    QWidget* browseWindow(int n = 0) const;
    rt::ListControl* list(int n = 0) const;
    QPushButton* button(const char* equate, int n = 0) const;

    // What the list shows, after every event so far has been handled.
    std::vector<std::string> names(int n = 0);
    int selected(int n = 0);
    int thumb(int n = 0);
    int pageSize(int n = 0) const;

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int n = 0);
    void type(const QString& text, int n = 0);
    void click(const char* equate, int n = 0);
    // Drags the scroll bar's thumb to a share of its way down (0 to 1) and drops it.
    void dragThumb(double share, int n = 0);
    // Clicks a part of the scroll bar: an arrow, or the trough above or below the thumb.
    void clickScrollBar(QStyle::SubControl part, int n = 0);
    // Turns the mouse wheel over the rows, by notches (up is positive).
    void wheel(int notches, int n = 0);
    // Waits until every browse has handled every event it has.
    bool settled();
};

} // namespace browse_testing
