#pragma once
// The program as the user has it, on a real address file in the test's own
// folder: the frame after its information window, files of addresses
// dropped on it, and the import window worked with keys and clicks.

#include "runtime/windows/list_control.h"
#include "tests/data/address_folder.h"
#include "tests/reports/timer_gate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <string>
#include <vector>

namespace importing_testing {

class ImportWindowTest : public data_testing::AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the test's folder with these bytes; its full path.
    std::string writeFile(const std::string& name, const std::string& bytes) const;
    // Drops the file on a widget of the frame (the frame's area when none);
    // whether the drop was taken.
    bool drop(const std::string& path, QWidget* over = nullptr);
    // Drops the file and waits for the import window.
    void dropAndOpen(const std::string& path, QWidget* over = nullptr);

    QWidget* importWindow() const;
    QComboBox* choice(const char* equate) const;
    QCheckBox* check(const char* equate) const;
    QPushButton* button(const char* equate) const;
    rt::ListControl* list(const char* equate) const;
    std::string countLine() const;
    // What a list shows, cell by cell, after every event so far is handled.
    std::vector<std::vector<std::string>> rows(const char* equate);

    // Drops a file of numbered addresses and presses OK; the gate lets the
    // progress window take that many transactions. The window's count.
    QLabel* importPartly(report_testing::TimerGate& gate, int addresses, int transactions);
    // The addresses that the progress window's count says are done.
    static long shownDone(const QLabel* done);

    // As the user does it: the arrow keys on a choice until it shows the text.
    void pick(const char* equate, const std::string& text);
    // Clicks a row of a list (from 1).
    void clickRow(const char* equate, int row);
    void click(QAbstractButton* button);
    bool settled();

    QMainWindow* frame = nullptr;
};

} // namespace importing_testing
