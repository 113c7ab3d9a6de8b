/*
 * Makes a PDF of a job's pages and delivers it to a printer, to a file the user chose or to a new
 * file. The constructor settles the destination; the first nextPage() opens the document through
 * start(), later calls check for write errors and begin the next page, and finish() closes the
 * document and hands it to send() or save(). Painter, writer and device depend on each other in
 * that order and are taken down in it. After a failure failed_ is set, and nextPage() and finish()
 * then do nothing more.
 */
#include "runtime/report/print_output.h"

#include "runtime/output/whole_file.h"
#include "runtime/report/page_memory.h"
#include "runtime/report/printer.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef RT_WITH_CUPS
#include <cups/cups.h>
#endif

namespace rt {

namespace {

// The path set by printToNamedPdfFile(). A chosen file equal to it counts as named by the user: it
// is not tested for being the dialog's proposal and is replaced without a question.
QString& namedPdfFile()
{
    static QString path;
    return path;
}

// Characters that a file name may not hold on one of the desktops.
QString asFileName(QString name)
{
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return name;
}

} // namespace

// Falls back to the home folder when the documents folder is unknown or cannot be made, and
// returns an empty path without either; callers test for that.
QString newPdfPath(const QString& documentName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    if (folder.isEmpty())
        return {};
    // Dots in the time, as a colon may not stand in a file name everywhere and asFileName() is
    // applied to the document's name alone.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    return QDir(folder).filePath(asFileName(documentName) + QLatin1Char(' ') + stamp + QStringLiteral(".pdf"));
}

// True for print.pdf in the home or current folder, false for the same name in another folder or
// for another name there.
bool proposedByPrintDialog(const QString& path)
{
    // Qt's dialog fills in print.pdf in the current folder or the home
    // folder, and on some platforms only the folder.
    const QFileInfo file(path);
    // The slash is tested on its own, since isDir() is false for a folder that does not exist.
    if (path.endsWith(QLatin1Char('/')) || file.isDir())
        return true;
    const QString folder = file.absolutePath();
    return file.fileName() == QLatin1String("print.pdf") &&
           (folder == QDir(QDir::homePath()).absolutePath() || folder == QDir::current().absolutePath());
}

// Leaves a printer with a name, and an output file that is not a folder, as they are. Otherwise it
// sets a print.pdf that proposedByPrintDialog() recognises, so that the proposal is not taken for
// the user's choice.
void proposeFileWithoutPrinter(QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        return;
    const QString file = printer.outputFileName();
    if (!file.isEmpty() && !file.endsWith(QLatin1Char('/')) && !QFileInfo(file).isDir())
        return;
    const QString home = QDir(QDir::homePath()).absolutePath();
    const QString current = QDir::current().absolutePath();
    // The slash keeps a neighbour out: with the home folder /home/a, the folder /home/ab does not
    // count as below it.
    const bool belowHome = current == home || current.startsWith(home + QLatin1Char('/'));
    printer.setOutputFileName(QDir(belowHome ? current : home).filePath(QStringLiteral("print.pdf")));
}

void printToNamedPdfFile(const QString& path)
{
    namedPdfFile() = path;
}

PrintOutput::PrintOutput(QString documentName, Orientation orientation)
    : PrintOutput(std::move(documentName), orientation, selectedPrinter())
{
}

// The cases are tried in order: a named printer, a PDF file that is really the user's choice, the
// system's default printer. When none applies, kind_ keeps its initial value.
PrintOutput::PrintOutput(QString documentName, Orientation orientation, const QPrinter& chosen)
    : documentName_(std::move(documentName)), orientation_(orientation), pageSize_(QPageSize::A4)
{
    const QString file = chosen.outputFileName();
    const bool named = !file.isEmpty() && file == namedPdfFile();
    if (chosen.outputFormat() == QPrinter::NativeFormat && !chosen.printerName().isEmpty()) {
        kind_ = Kind::Printer;
        printer_ = chosen.printerName();
    } else if (chosen.outputFormat() == QPrinter::PdfFormat && !file.isEmpty() &&
               (named || !proposedByPrintDialog(file))) {
        kind_ = Kind::ChosenFile;
        path_ = file;
        // A file chosen in the dialog may already exist, so save() asks before replacing it.
        askFirst_ = !named;
    } else if (const QString system = QPrinterInfo::defaultPrinterName(); !system.isEmpty()) {
        kind_ = Kind::Printer;
        printer_ = system;
    }
    if (kind_ != Kind::NewFile) {
        // Taken over even when the system's default printer stands in for the chosen one; a new
        // file keeps A4.
        pageSize_ = chosen.pageLayout().pageSize();
        copies_ = chosen.copyCount();
        duplex_ = chosen.duplex() != QPrinter::DuplexNone;
    }
}

PrintOutput::~PrintOutput()
{
    drop();
}

// For a new file the path is settled in start(), so it is known only from the first page on.
QString PrintOutput::destination() const
{
    return kind_ == Kind::Printer ? printer_ : path_;
}

// All files share one key, whatever their path; each printer has its own.
QString PrintOutput::printerKey() const
{
    return kind_ == Kind::Printer ? printer_ : FILE_OUTPUT;
}

// The box gives the reason, the status bar just the outcome. Setting failed_ makes later
// nextPage() and finish() calls return at once.
void PrintOutput::notPrinted(const QString& why)
{
    failed_ = true;
    showPrintProblem(why);
    showPrintNotice(QStringLiteral("%1: not printed").arg(documentName_));
}

// The printer's document could not be written (a full temporary folder):
// the job ends with the reason.
void PrintOutput::jobNotWritten()
{
    // Read first, because drop() destroys job_ and its error with it.
    const QString why = job_->errorString();
    drop();
    notPrinted(QStringLiteral("%1 could not be printed: the document for the printer cannot be written (%2).")
                   .arg(documentName_, why));
}

// Opens the device, then the writer on it, then the painter on that. When it returns false the
// user has been told, and nextPage() clears up what was opened.
bool PrintOutput::start()
{
    QIODevice* device = nullptr;
    if (kind_ == Kind::Printer) {
        // The file is removed when job_ is destroyed, so job_ has to live until the print system
        // has been given the document.
        job_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("print-XXXXXX.pdf")));
        if (!job_->open()) {
            jobNotWritten();
            return false;
        }
        device = job_.get();
    } else {
        if (kind_ == Kind::NewFile)
            path_ = newPdfPath(documentName_);
        file_ = std::make_unique<WholeFile>(path_.toStdString());
        // The empty path is tested before open(), so nothing is opened when there is no folder to
        // save in.
        if (path_.isEmpty() || !file_->open()) {
            notPrinted(QStringLiteral("%1 could not be printed. %2")
                           .arg(documentName_, path_.isEmpty() ? QStringLiteral("There is no folder to save it in.")
                                                               : QString::fromStdString(file_->error())));
            file_.reset();
            return false;
        }
        device = file_->device();
    }
    auto writer = std::make_unique<QPdfWriter>(device);
    writer->setTitle(documentName_);
    writer->setCreator(QStringLiteral("Adressen"));
    // Positions count from the paper's edge.
    writer->setPageLayout(QPageLayout(pageSize_,
                                      orientation_ == Orientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait,
                                      QMarginsF(), QPageLayout::Millimeter));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer.get())) {
        // The painter goes before the local writer does, and drop() then finds no painter to end.
        painter_.reset();
        notPrinted(QStringLiteral("%1 could not be printed: its pages cannot be made.").arg(documentName_));
        return false;
    }
    writer_ = std::move(writer);
    // Taken once the document is open and given up in finish() or drop(), so the memory is kept
    // just while pages are being made.
    keptMemory_ = std::make_unique<MemoryKeptForPages>();
    return true;
}

QPainter* PrintOutput::nextPage()
{
    if (failed_)
        return nullptr;
    // Opening waits for the first page, so a job without pages leaves no file behind.
    if (pages_ == 0 && !start()) {
        drop();
        failed_ = true;
        return nullptr;
    }
    if (pages_ > 0) {
        // A full disk ends the job at the next page, not at its end.
        if (file_ && !file_->check()) {
            // The reason is copied before drop() destroys the file that holds it.
            const QString why = QString::fromStdString(file_->error());
            drop();
            notPrinted(QStringLiteral("%1 could not be saved. %2").arg(documentName_, why));
            return nullptr;
        }
        if (job_ && job_->error() != QFileDevice::NoError) {
            jobNotWritten();
            return nullptr;
        }
        // The writer stands on page one from the start, so this is reached from the second page
        // on.
        writer_->newPage();
    }
    ++pages_;
    return painter_.get();
}

// Each part brings its own separator, so the result can be added straight to a notice: "a" and "3
// lines cut" give "; a; 3 lines cut", and two empty parts give nothing.
QString PrintOutput::remark() const
{
    QString said;
    for (const QString& part : {remark_, fitted_})
        if (!part.isEmpty())
            said += QStringLiteral("; ") + part;
    return said;
}

// Ends the document, then delivers it. The user is told the outcome by send() or save(), which for
// a question about replacing a file comes after this has returned.
void PrintOutput::finish()
{
    if (failed_)
        return;
    if (pages_ == 0) {
        showPrintNotice(QStringLiteral("%1: nothing to print").arg(documentName_));
        return;
    }
    // The document's last bytes go to the device; its write errors show
    // when it is flushed.
    painter_->end();
    // The painter goes before the writer it paints on, and both before the device is flushed or
    // committed, so that the document is complete by then.
    painter_.reset();
    writer_.reset();
    keptMemory_.reset();
    pages_ = 0;
    if (kind_ == Kind::Printer) {
        if (!job_->flush() || job_->error() != QFileDevice::NoError) {
            jobNotWritten();
            return;
        }
        // Closing a temporary file does not remove it: send() and keepJob() still read it by name,
        // and the reset after them deletes it.
        job_->close();
        send();
        job_.reset();
        return;
    }
    save();
}

// The finished file goes under its name. One the user named in Print
// Setup that is there already is replaced only on a Yes; the default, No,
// keeps it and saves the job beside it, so that the job is not lost.
void PrintOutput::save()
{
    // The answer to the question may come when this PrintOutput is gone. The lambda therefore
    // holds the file and copies of the texts, and not this object; the pointer is shared because
    // std::function needs something it can copy.
    std::shared_ptr<WholeFile> file(std::move(file_));
    const QString name = documentName_;
    const QString remark = this->remark();
    const QString fitted = fitted_;
    // Left empty when a saved file does not count, and the lambda then skips it.
    const std::function<void()> taken = savedFileCounts_ ? taken_ : std::function<void()>();
    auto commit = [file, name, remark, fitted, taken](Earlier earlier) {
        if (!file->commit(earlier)) {
            showPrintProblem(QStringLiteral("%1 could not be saved. %2").arg(name, QString::fromStdString(file->error())));
            showPrintNotice(QStringLiteral("%1: not printed").arg(name));
            return false;
        }
        if (taken)
            taken();
        showPrintNotice(QStringLiteral("%1 saved as PDF").arg(name) + remark, QString::fromStdString(file->target()),
                        fitted);
        return true;
    };
    if (kind_ == Kind::NewFile) {
        failed_ = !commit(Earlier::Kept);
        return;
    }
    // A file that needs no question, or is not there yet, is committed at once, and failed_
    // records the result. After a question the answer comes too late for failed_, so the lambda
    // tells the user by itself.
    if (!askFirst_ || !file->targetExists()) {
        failed_ = !commit(Earlier::Replaced);
        return;
    }
    askPrintQuestion(QStringLiteral("The file %1 is there already. Replace it with %2?").arg(path_, name),
                     [commit](bool yes) { commit(yes ? Earlier::Replaced : Earlier::Kept); });
}

// Can be called in any state and more than once, as whatever is already gone is skipped. It does
// not set failed_ or tell the user; that is left to the callers.
void PrintOutput::drop()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    writer_.reset();
    keptMemory_.reset();
    file_.reset(); // the earlier file stays as it was
    job_.reset();
    pages_ = 0;
}

// A copy of the printer's document as a PDF file of its own; its path, or
// empty when none could be made.
QString PrintOutput::keepJob()
{
    WholeFile kept(newPdfPath(documentName_).toStdString());
    QFile job(job_->fileName());
    // The target is tested first, then the source, so the copy is opened last, when there is
    // something to put in it.
    if (kept.target().empty() || !job.open(QIODevice::ReadOnly) || !kept.open())
        return {};
    while (!job.atEnd()) {
        // Copied in pieces of 64 KB: 150000 bytes come as 65536, 65536 and 18928. An empty piece
        // before the end means a read error, and the copy is given up without a commit.
        const QByteArray bytes = job.read(1 << 16);
        if (bytes.isEmpty() || !kept.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
            return {};
    }
    return kept.commit(Earlier::Kept) ? QString::fromStdString(kept.target()) : QString();
}

// The document goes to the print system; one it refuses is kept as a PDF
// file, so that no job is lost.
void PrintOutput::send()
{
    // Stays empty when the print system takes the job; any text in it leads to the PDF copy below.
    QString refusal;
#ifdef RT_WITH_CUPS
    cups_option_t* options = nullptr;
    int count = 0;
    // Each call may move the option array and returns the new count, so both are carried on to the
    // next call and to the freeing.
    count = cupsAddOption("media", pageSize_.key().toUtf8().constData(), count, &options);
    // A single copy and one-sided printing are not asked for, which leaves them to the printer's
    // own settings.
    if (copies_ > 1)
        count = cupsAddOption("copies", QByteArray::number(copies_).constData(), count, &options);
    if (duplex_)
        count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
    // Returns the job's number, or 0 when the job was refused. The file's contents are sent during
    // the call, so the temporary file may go afterwards.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer_.toUtf8().constData(),
                                   QFile::encodeName(job_->fileName()).constData(),
                                   documentName_.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        refusal = QString::fromUtf8(cupsLastErrorString());
#else
    refusal = QStringLiteral("no print system to hand the job to");
#endif
    if (refusal.isEmpty()) {
        sent_ = true;
        if (taken_)
            taken_();
        showPrintNotice(QStringLiteral("%1 sent to %2").arg(documentName_, printer_) + remark());
        return;
    }
    // taken_ is not run here, as the printer has not taken the job. The box gives the printer's
    // reason and the path of the copy, and the status bar links to it.
    if (const QString kept = keepJob(); !kept.isEmpty()) {
        showPrintProblem(QStringLiteral("The printer %1 did not take %2 (%3). It is saved as PDF in %4.")
                             .arg(printer_, documentName_, refusal, kept));
        showPrintNotice(QStringLiteral("%1 saved as PDF").arg(documentName_) + remark(), kept, fitted_);
        return;
    }
    // Reached when the copy could not be made either.
    showPrintProblem(QStringLiteral("The printer %1 did not take %2 (%3).").arg(printer_, documentName_, refusal));
    showPrintNotice(QStringLiteral("%1: not printed").arg(documentName_));
}

} // namespace rt
