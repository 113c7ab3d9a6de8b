#pragma once
// The duplicates window as the frame starts it, on real address files: a
// frame on a thread of its own, then FINDDUPLICATES on a thread of its
// own. The test works the window as the user does and looks at what it
// shows.

#include "runtime/windows/list_control.h"
#include "tests/data/address_folder.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

namespace duplicates_testing {

class DuplicatesWindowTest : public data_testing::AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Two groups, one address of its own:
    //   1  Gerd Groß, Weißdornweg 3 / Gerd Gross, Weissdornweg 3
    //   2  Hans Mueller, 2. Stock, Hauptstraße 5 / Müller, Hans, Hauptstr. 5
    static std::vector<data::AdrRecord> twoGroups();
    // Many addresses of their own, written in one transaction.
    static void makeLargeFile(int addresses);

    void startSearch();
    // Starts the search and waits until the window shows the groups.
    void openWindow();
    static QWidget* window();
    static QWidget* progressWindow();
    static QWidget* form();
    rt::ListControl* list() const;
    QPushButton* button(const char* equate) const;

    // What the list and the summary show once every event is handled.
    std::vector<std::vector<std::string>> rows();
    std::string summary();

    void chooseRow(int row); // from 0, by a click
    void click(const char* equate);
    void typeInForm(const char* equate, const QString& text);
    void pressInForm(const char* equate);
    bool settled();
};

// The stored addresses, in the order they were added.
std::vector<data::AdrRecord> stored();

} // namespace duplicates_testing
