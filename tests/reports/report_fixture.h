#pragma once
// Label runs on a real address file in a folder of the test's own, which is
// also the home folder: with no printer, the PDF files land in its
// documents folder. Pages are seen as the layout makes them.

#include "data/adr.h"
#include "runtime/report/page.h"
#include "runtime/threads/threads.h"
#include "tests/data/address_folder.h"
#include "tests/reports/private_cups.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
namespace rt {
class PreviewWindow;
}

namespace report_testing {

class ReportTest : public data_testing::AddressFolder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a procedure as the program's only thread, to its end.
    void run(rt::Procedure procedure, int milliseconds = 60000);

    std::filesystem::path documents() const { return folder() / "home" / "Documents"; }
    std::vector<std::filesystem::path> pdfFiles() const;

    // Every page the runs laid out, in order.
    std::vector<rt::Page> pages;
};

// Runs with Preview before printing on: their pages wait in the preview.
class PreviewTest : public ReportTest {
protected:
    void SetUp() override;
    static rt::PreviewWindow* previewWindow();
};

// The program's frame, started on the test's own folder.
class FrameTest : public ReportTest {
protected:
    void startFrame();
    QAction* entry(const char* equate) const;
    // As a user would: an entry reacts only while the menu bar takes input.
    void choose(const char* equate);
    QLabel* notice() const;

    QMainWindow* frame = nullptr;
};

// A fixture over a print system of the test's own, which the program asks
// instead of the machine's.
template <class Base>
class WithPrivateCups : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        cups = std::make_unique<PrivateCups>(this->folder());
        ASSERT_TRUE(cups->running()) << cups->log();
        // Before the program asks the print system anything.
        qputenv("CUPS_SERVER", QByteArray::fromStdString(cups->socket().string()));
    }
    void TearDown() override
    {
        Base::TearDown();
        cups.reset();
        qunsetenv("CUPS_SERVER");
    }
    std::unique_ptr<PrivateCups> cups;
};

// Records whose fields are single words that name the record's place in
// name order, from 1: "Name001", "Zusatz001", "Strasse001", "1001", "Ort001".
std::vector<data::AdrRecord> numberedRecords(int count);

// A file of many numbered records, made in one transaction.
void makeManyRecords(int count);

// Whether the address file is open, seen from outside every procedure thread.
bool fileIsOpen();

// The text items of a page, in the order painted.
std::vector<const rt::PageItem*> texts(const rt::Page& page);

} // namespace report_testing
