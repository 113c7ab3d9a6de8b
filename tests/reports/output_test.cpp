// Where the labels go: the default printer of a real print system, the
// printer chosen in Print Setup, a file chosen there, or with no printer a
// PDF file of the run's own; a printer that refuses the job is reported and
// the labels are kept. A file of the run's own never replaces one that is
// there, one the user named only after a Yes, and none is the address file.

#include "reports/labels.h"
#include "runtime/report/printer.h"
#include "runtime/report/print_output.h"
#include "runtime/windows/events.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/private_cups.h"
#include "tests/reports/report_fixture.h"
#include "runtime/threads/scheduler.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

using report_testing::ReportTest;
using testing_support::waitUntil;

using PrintSystem = report_testing::WithPrivateCups<ReportTest>;

TEST_F(PrintSystem, TheDefaultPrinterGetsTheJob)
{
    ASSERT_TRUE(cups->addQueue("Etiketten", true));
    // One more than the 27 labels of a 3 by 9 sheet: the last address needs a second page.
    data_testing::makeAddressFile(report_testing::numberedRecords(28));
    run(reports::LABELS39);

    // The print system works on its own, so the document may arrive after the run has ended.
    ASSERT_TRUE(waitUntil([this] { return cups->documents("Etiketten").size() == 1; }, 20000)) << cups->log();
    const auto printed = cups->documents("Etiketten").front();
    EXPECT_EQ(report_testing::pdfFacts(printed).pages, 2);
    const auto words = report_testing::pdfWords(printed);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().text, "Name001");
    // The first word lies 4 mm from the left and 3 mm from the top. A print system that scaled or
    // centred the page would move it by more than the 0.2 mm allowed.
    EXPECT_NEAR(words.front().xMin, 4, 0.2);
    EXPECT_NEAR(words.front().yMin, 3, 0.2);
    EXPECT_TRUE(pdfFiles().empty()) << "nothing is kept when the printer takes the job";
}

TEST_F(PrintSystem, ThePrinterChosenInPrintSetupGetsTheJob)
{
    // Standard is made the default and Etiketten is not, so a run that ignored the choice would
    // show up in the wrong queue.
    ASSERT_TRUE(cups->addQueue("Standard", true));
    ASSERT_TRUE(cups->addQueue("Etiketten", false));
    rt::selectedPrinter().setPrinterName("Etiketten");
    // Read back because Qt leaves the printer as it was when it does not know the name; the run
    // would then test the default printer.
    ASSERT_EQ(rt::selectedPrinter().printerName(), "Etiketten");
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    run(reports::LABEL410C);

    ASSERT_TRUE(waitUntil([this] { return cups->documents("Etiketten").size() == 1; }, 20000)) << cups->log();
    EXPECT_TRUE(cups->documents("Standard").empty());
}

TEST_F(PrintSystem, APrinterThatRefusesTheJobIsReportedAndTheLabelsAreKept)
{
    ASSERT_TRUE(cups->addQueue("Etiketten", true));
    ASSERT_TRUE(cups->refuseJobs("Etiketten"));
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    run(reports::LABELS39);

    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    QMessageBox* box = testing_support::messageBoxes().front();
    // Read while the message is still open: the labels must be kept by the time the user is told
    // where they are.
    const auto kept = pdfFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The message has to name both the printer that failed and the full path of the kept file, or
    // the user could not find the labels.
    EXPECT_NE(box->text().toStdString().find("Etiketten"), std::string::npos) << box->text().toStdString();
    EXPECT_NE(box->text().toStdString().find(kept.front().string()), std::string::npos) << box->text().toStdString();
    EXPECT_EQ(report_testing::pdfFacts(kept.front()).pages, 1);
    EXPECT_TRUE(cups->documents("Etiketten").empty());
}

TEST_F(ReportTest, AFileChosenInPrintSetupGetsTheLabels)
{
    const QString chosen = QString::fromStdString((folder() / "chosen.pdf").string());
    rt::selectedPrinter().setOutputFormat(QPrinter::PdfFormat);
    rt::selectedPrinter().setOutputFileName(chosen);
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    run(reports::LABEL37B);
    EXPECT_EQ(report_testing::pdfFacts(folder() / "chosen.pdf").pages, 1);
    // The chosen file lies outside the folder that pdfFiles() lists, so an empty list means that
    // the run made no second file of its own.
    EXPECT_TRUE(pdfFiles().empty());
}

TEST_F(ReportTest, WithNoPrinterEveryRunHasAPdfFileOfItsOwn)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    // A run's own file is named by the time to the second, and three quick runs can share one.
    // Each must still get a file for itself.
    for (int runs = 1; runs <= 3; ++runs) {
        run(reports::LABELS39);
        rt::scheduler::endProgram();
        ASSERT_EQ(pdfFiles().size(), static_cast<size_t>(runs));
    }
    for (const auto& file : pdfFiles())
        EXPECT_EQ(report_testing::pdfFacts(file).pages, 1) << file;
}

TEST_F(ReportTest, ARunsOwnPdfFileNeverReplacesOneThatIsThere)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    // Files under the names of this second and the next, as another run
    // or program might have left them.
    std::filesystem::create_directories(documents());
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::filesystem::path> there;
    // The run may start a little later than the time taken above. At 10.15.07 the names for 07, 08
    // and 09 are occupied, so a run within those seconds meets one of them.
    for (const QDateTime& at : {now, now.addSecs(1), now.addSecs(2)}) {
        there.push_back(documents() /
                        ("Labels 3 x 9 " + at.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")).toStdString() + ".pdf"));
        data_testing::writeBytes(there.back(), "another file");
    }
    run(reports::LABELS39);
    // One file more than before: the run neither took over an existing one nor gave up on finding
    // its name in use.
    ASSERT_EQ(pdfFiles().size(), there.size() + 1);
    for (const auto& file : there)
        EXPECT_EQ(data_testing::fileBytes(file), "another file") << file;
    for (const auto& file : pdfFiles()) {
        // The file that was not there before is the run's own, and it must be a real PDF of one
        // page.
        if (std::find(there.begin(), there.end(), file) == there.end()) {
            EXPECT_EQ(report_testing::pdfFacts(file).pages, 1) << file;
        }
    }
}

TEST_F(ReportTest, AFileChosenInPrintSetupIsNeverTheAddressFile)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    // Taken before the runs, so that a single changed byte in the address file shows.
    const std::string before = data_testing::fileBytes(file());
    // The link has another path but leads to the same file. Comparing the names would let it
    // through, and writing to it would overwrite the addresses.
    std::filesystem::create_symlink(file(), folder() / "link.pdf");
    for (const auto& chosen : {file(), folder() / "link.pdf"}) {
        SCOPED_TRACE(chosen);
        // Chosen anew in each round, so the second one goes through the link.
        rt::selectedPrinter().setOutputFormat(QPrinter::PdfFormat);
        rt::selectedPrinter().setOutputFileName(QString::fromStdString(chosen.string()));
        run(reports::LABELS39);
        rt::scheduler::endProgram();
        // The user must be told why nothing was printed; an open message would also stand in the
        // way of the next round.
        ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "is the address file"));
        EXPECT_EQ(data_testing::fileBytes(file()), before);
    }
    EXPECT_TRUE(pdfFiles().empty());
}

using PrintToFile = report_testing::FrameTest;

TEST_F(PrintToFile, AcceptingPrintSetupWithoutAPrinterStillGivesEveryRunAFileOfItsOwn)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    startFrame();
    choose("?PRINTSETUP");
    ASSERT_TRUE(waitUntil([] { return testing_support::visibleWindow("PrintSetupDialog") != nullptr; }));
    // The cast gives null for a window of another class, which the next line turns into a failure.
    auto* dialog = qobject_cast<QPrintDialog*>(testing_support::visibleWindow("PrintSetupDialog"));
    ASSERT_NE(dialog, nullptr);
    // Accepted without touching a field, as by a user who just confirms the dialog.
    dialog->accept();
    // With no printer, the dialog's only one is Qt's "Print to File (PDF)"
    // with a name of its own proposing.
    ASSERT_EQ(rt::selectedPrinter().outputFormat(), QPrinter::PdfFormat);
    const QString proposed = rt::selectedPrinter().outputFileName();
    ASSERT_FALSE(proposed.isEmpty());
    EXPECT_TRUE(rt::proposedByPrintDialog(proposed)) << proposed.toStdString();
    for (size_t runs = 1; runs <= 2; ++runs) {
        choose("?ITEM15");
        // The file alone is not enough: the menu must be enabled again as well, or the next choice
        // would find it disabled.
        ASSERT_TRUE(waitUntil([&] { return pdfFiles().size() == runs && frame->menuBar()->isEnabled(); })) << runs;
    }
    // The proposed name must not turn into a file: it would be the same for both runs, and the
    // second would have to replace it or ask.
    EXPECT_FALSE(QFileInfo(proposed).isFile()) << proposed.toStdString();
    EXPECT_TRUE(testing_support::messageBoxes().empty());
}

TEST_F(ReportTest, TheDialogsOwnProposalsPrintAsIfNoPrinterWereChosen)
{
    // Qt proposes print.pdf in the home or the current folder, or only the
    // folder; a name the user typed is the user's.
    const QString home = QDir::homePath();
    const struct {
        QString file;
        bool proposed;
    } cases[] = {
        {home + QStringLiteral("/print.pdf"), true},
        {QDir::current().filePath(QStringLiteral("print.pdf")), true},
        {home + QStringLiteral("/"), true},
        {home, true},
        {home + QStringLiteral("/labels.pdf"), false},
        {QDir(home).filePath(QStringLiteral("sub/print.pdf")), false},
    };
    // The name alone does not decide: print.pdf in a subfolder of the home folder is the user's,
    // and so is labels.pdf in the home folder itself.
    for (const auto& [file, proposed] : cases)
        EXPECT_EQ(rt::proposedByPrintDialog(file), proposed) << file.toStdString();

    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    rt::selectedPrinter().setOutputFormat(QPrinter::PdfFormat);
    rt::selectedPrinter().setOutputFileName(home + QStringLiteral("/print.pdf"));
    // Two runs with the proposal still set must give two files, since a proposed name counts as no
    // choice at all.
    for (size_t runs = 1; runs <= 2; ++runs) {
        run(reports::LABELS39);
        rt::scheduler::endProgram();
        EXPECT_EQ(pdfFiles().size(), runs);
    }
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/print.pdf")));
}

TEST_F(ReportTest, AFileTheUserNamedIsReplacedOnlyAfterAYes)
{
    const auto chosen = folder() / "chosen.pdf";
    data_testing::writeBytes(chosen, "the user's earlier file");
    rt::selectedPrinter().setOutputFormat(QPrinter::PdfFormat);
    rt::selectedPrinter().setOutputFileName(QString::fromStdString(chosen.string()));
    data_testing::makeAddressFile(report_testing::numberedRecords(3));

    run(reports::LABELS39);
    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    QMessageBox* question = testing_support::messageBoxes().front();
    EXPECT_NE(question->text().toStdString().find(chosen.string()), std::string::npos) << question->text().toStdString();
    // Enter and Escape both have to mean No, so that a key pressed without reading cannot cost the
    // user a file.
    EXPECT_EQ(question->standardButton(question->defaultButton()), QMessageBox::No);
    EXPECT_EQ(question->escapeButton(), static_cast<QAbstractButton*>(question->button(QMessageBox::No)));
    // No: the file stays, and the labels are kept beside it.
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::NO, chosen.string()));
    EXPECT_EQ(data_testing::fileBytes(chosen), "the user's earlier file");
    // The number goes before the extension and starts at 2, as the original name counts as the
    // first.
    EXPECT_EQ(report_testing::pdfFacts(folder() / "chosen (2).pdf").pages, 1);

    // "chosen (2).pdf" is still there. Yes must replace the named file itself, so no "chosen
    // (3).pdf" may appear.
    run(reports::LABEL37B);
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::YES, chosen.string()));
    EXPECT_EQ(report_testing::pdfFacts(chosen).pages, 1);
    EXPECT_FALSE(std::filesystem::exists(folder() / "chosen (3).pdf"));

    // A file that is not there yet is written without a question.
    std::filesystem::remove(chosen);
    run(reports::LABELS39); // asks, if at all, as it saves, before it ends
    EXPECT_TRUE(testing_support::messageBoxes().empty());
    EXPECT_EQ(report_testing::pdfFacts(chosen).pages, 1);
}

} // namespace
