// One address on one envelope now, from the browse (the selected row) and
// from the update form (the address as saved: typed changes are saved
// first, after the form's question), with the envelope, sender's line and
// font size last chosen; read back from the real PDF.

#include "reports/envelopes.h"
#include "runtime/catalogue/envelopes.h"
#include "runtime/windows/list_control.h"
#include "tests/reports/one_address_fixture.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using report_testing::OneAddress;
using report_testing::PdfWord;
using testing_support::visibleWindow;
using testing_support::waitUntil;

std::string joined(const std::vector<PdfWord>& words)
{
    std::string text;
    for (const PdfWord& word : words)
        text += (text.empty() ? "" : " ") + word.text;
    return text;
}

// The words of numbered record n on an envelope, after the sender's.
std::string envelopeWords(int n, const std::string& street = {})
{
    const std::string number = std::to_string(1000 + n).substr(1);
    return "Name" + number + " Zusatz" + number + " " + (street.empty() ? "Strasse" + number : street) + " 1" +
           number + " Ort" + number;
}

// One page of the envelope's size, its words those given, all of them in
// Deutsche Post's reading zone.
void expectOneEnvelope(const fs::path& pdf, double width, double height, const std::string& words)
{
    ASSERT_TRUE(fs::exists(pdf));
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.width, width, 0.5);
    EXPECT_NEAR(facts.height, height, 0.5);
    const std::vector<PdfWord> found = report_testing::pdfWords(pdf);
    EXPECT_EQ(joined(found), words);
    for (const PdfWord& word : found) {
        EXPECT_GE(word.xMin, 15 - 0.3) << word.text;
        EXPECT_LE(word.xMax, width - 15 + 0.3) << word.text;
        EXPECT_GE(word.yMin, 40 - 0.3) << word.text;
        EXPECT_LE(word.yMax, height - 15 + 0.3) << word.text;
    }
}

class OneEnvelope : public OneAddress {};

TEST_F(OneEnvelope, TheSelectedRowGoesOnOneEnvelopeOfTheLastChoice)
{
    openBrowse();
    QPushButton* print = button(browse(), "?PRINTENVELOPE");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(print)->text(QAccessible::Name), "Print Envelope");
    // Before any choice: DL, no sender's line.
    selectRow(3);
    click(browse(), "?PRINTENVELOPE");
    expectOneEnvelope(nextPdf(0), 220, 110, envelopeWords(3));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().rfind("Envelopes DL saved as PDF", 0), 0u) << notices.front();

    // As the Envelopes window keeps its choice.
    rt::KeptEnvelopeChoice kept;
    kept.envelope = "c5";
    kept.sender = "Verein, Postfach 1";
    kept.senderShown = true;
    kept.fontSize = 10;
    rt::keepEnvelopeChoice(kept);
    selectRow(5);
    click(browse(), "?PRINTENVELOPE");
    expectOneEnvelope(nextPdf(1), 229, 162, "Verein, Postfach 1 " + envelopeWords(5));
}

// The form prints the address as the file holds it: unchanged at once,
// changed only once it is saved (Yes to the form's question), and then
// the form closes with the change stored.
TEST_F(OneEnvelope, TheFormPrintsTheAddressAsSaved)
{
    openBrowse();
    selectRow(2);
    click(browse(), "?CHANGE");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; }));
    QWidget* form = visibleWindow("UPDATEPROC$FORMWINDOW");
    QPushButton* print = button(form, "?PRINTENVELOPE");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(print)->text(QAccessible::Name), "Print Envelope");
    click(form, "?PRINTENVELOPE");
    expectOneEnvelope(nextPdf(0), 220, 110, envelopeWords(2));
    ASSERT_NE(visibleWindow("UPDATEPROC$FORMWINDOW"), nullptr) << "the form stays for more";

    auto* street = form->findChild<QLineEdit*>("?ADR:STRASSE");
    street->selectAll();
    QTest::keyClicks(street, "Neuweg 7");
    click(form, "?PRINTENVELOPE");
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::YES, "speichern"));
    expectOneEnvelope(nextPdf(1), 220, 110, envelopeWords(2, "Neuweg 7"));
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") == nullptr; }));
    ASSERT_TRUE(testing_support::windowsSettled());
    const QAbstractItemModel* rows = list()->view()->model();
    EXPECT_EQ(rows->index(1, 0).data().toString().toStdString(), "Name002");
    EXPECT_EQ(rows->index(1, 1).data().toString().toStdString(), "Neuweg 7") << "stored as printed";
}

} // namespace
