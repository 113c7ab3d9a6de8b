#pragma once
// One address printed now, from the browse or the update form: the
// program's frame with a browse over five numbered addresses, driven as a
// user does, and the notices and PDF files the prints leave.

#include "tests/reports/report_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

class QPushButton;
class QWidget;
namespace rt {
class ListControl;
}

namespace report_testing {

class OneAddress : public ReportTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> notices; // where the jobs went

    void openBrowse();
    static QWidget* browse();
    static rt::ListControl* list();
    static QPushButton* button(QWidget* window, const char* equate);
    // Selects the row (from 1) as the user does, by the arrow keys.
    void selectRow(int row);
    void click(QWidget* window, const char* equate);
    // The PDF file that a print made after those there were: waits for it.
    std::filesystem::path nextPdf(size_t before);
};

} // namespace report_testing
