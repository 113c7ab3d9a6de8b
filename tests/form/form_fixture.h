#pragma once
// The update form as the browse calls it: a procedure thread borrows the
// address file, makes the address to change or delete current (or clears
// the buffer for an insert), calls the form and notes what came back. The
// test acts on the real form window as the user would.

#include "data/adr.h"
#include "tests/data/address_folder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace form_testing {

class FormTest : public data_testing::AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    static const std::vector<data::AdrRecord>& startingAddresses();

    // Starts the form with a request; for change and delete the first
    // address with this name is the current one.
    void startForm(int request, const std::string& name = {});
    // Waits for the form window; nullptr when it did not come.
    QWidget* formWindow();
    bool waitForEnd();
    bool ended() const;
    std::optional<int> response() const;
    data::AdrRecord bufferAfter() const; // the caller's buffer once the form returned

    QLineEdit* entry(const char* equate);
    QPushButton* button(const char* equate);
    void type(const char* equate, const QString& text); // as the user types, key by key
    void press(const char* equate);
    void closeByItsCloseBox();

    std::vector<data::AdrRecord> stored();
};

// The stored addresses with one more, or with one changed.
std::vector<data::AdrRecord> with(std::vector<data::AdrRecord> addresses, const data::AdrRecord& added);

} // namespace form_testing
