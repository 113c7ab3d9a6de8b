// The envelope feeding on Print Setup's Labels page, on the real dialog:
// named for assistive technology, showing what is kept for the printer,
// keeping what is accepted, and printing the test envelope as it is set.

#include "runtime/report/print_settings.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using report_testing::FrameTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using Edge = rt::EnvelopeFeed::Edge;

// Drives the real print setup dialog through its widgets, found by object name, and compares them
// with the feeding kept under rt::FILE_OUTPUT. The one test runs in a fixed order, each step
// building on the last: a feeding is stored, shown, changed and printed, then accepted, and
// finally a further change is cancelled. The shared rt::printSettings() is the state checked
// between the steps.
class EnvelopeFeedPage : public FrameTest {
protected:
    // A failed wait is only recorded here and the cast then yields null, so callers must assert
    // the result before using it.
    QPrintDialog* openPrintSetup()
    {
        choose("?PRINTSETUP");
        EXPECT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog") != nullptr; }));
        return qobject_cast<QPrintDialog*>(visibleWindow("PrintSetupDialog"));
    }
    // Follows the accessibility relation from a widget to its label and returns that label's name.
    // Without an interface or a related label it returns an empty string, so the comparison fails
    // instead of crashing.
    static std::string labelOf(QWidget* widget)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        const auto labels = accessible ? accessible->relations(QAccessible::Label)
                                       : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
        return labels.isEmpty() ? std::string() : labels.front().first->text(QAccessible::Name).toStdString();
    }
};

TEST_F(EnvelopeFeedPage, TheFeedingIsNamedShownKeptForThePrinterAndPrintsTheTestEnvelope)
{
    // Stored before the dialog opens, so that its widgets have this feeding to show.
    rt::printSettings().setFeed(rt::FILE_OUTPUT, {Edge::Long, true, false});
    startFrame();
    QPrintDialog* dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    auto* edge = dialog->findChild<QComboBox*>("EnvelopeEdge");
    auto* face = dialog->findChild<QComboBox*>("EnvelopeFace");
    auto* turned = dialog->findChild<QCheckBox*>("EnvelopeTurned");
    auto* test = dialog->findChild<QPushButton*>("PrintTestEnvelope");
    ASSERT_TRUE(edge && face && turned && test);
    EXPECT_EQ(labelOf(edge), "Envelopes go in");
    EXPECT_EQ(labelOf(face), "Address side");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(turned)->text(QAccessible::Name).toStdString(),
              "Envelopes turned 180°");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(test)->text(QAccessible::Name).toStdString(), "Print test envelope");
    // What is kept for PDF files.
    EXPECT_EQ(edge->currentText().toStdString(), "Long edge first");
    EXPECT_EQ(face->currentText().toStdString(), "Face down");
    EXPECT_FALSE(turned->isChecked());

    // The face is left alone, so the accepted feeding combines the kept "Face down" with the two
    // changes made here.
    edge->setCurrentIndex(1);
    turned->setChecked(true);
    test->click();
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty(); }));
    EXPECT_EQ(pdfFiles().front().filename().string().rfind("Test envelope ", 0), 0u);
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdfFiles().front());
    // The kept feeding is still long edge first, which would give 220 × 110 mm; 110 × 220 shows
    // that the test print takes the dialog's current choices.
    EXPECT_NEAR(facts.width, 110, 0.5) << "short edge first: the DL envelope upright";
    EXPECT_NEAR(facts.height, 220, 0.5);
    EXPECT_EQ(rt::printSettings().feed(rt::FILE_OUTPUT), (rt::EnvelopeFeed{Edge::Long, true, false}))
        << "nothing kept before the dialog is accepted";

    dialog->accept();
    const rt::EnvelopeFeed wanted{Edge::Short, true, true};
    EXPECT_EQ(rt::printSettings().feed(rt::FILE_OUTPUT), wanted);
    // A separate object loads the settings afresh, so a match cannot come from the shared object's
    // memory alone.
    rt::PrintSettings saved;
    saved.load();
    EXPECT_EQ(saved.feed(rt::FILE_OUTPUT), wanted) << "saved at once";

    // Opened again it shows them; cancelled, nothing changes.
    dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox*>("EnvelopeEdge")->currentText().toStdString(), "Short edge first");
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("EnvelopeTurned")->isChecked());
    dialog->findChild<QComboBox*>("EnvelopeFace")->setCurrentIndex(0);
    dialog->reject();
    EXPECT_EQ(rt::printSettings().feed(rt::FILE_OUTPUT), wanted);
}

} // namespace
