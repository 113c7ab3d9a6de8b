#pragma once
// Where a print job goes and how it gets there: the printer chosen in
// Print Setup, else the system's default printer, else a PDF file of the
// job's own. Pages are painted onto a PDF document as they come; at the end
// a printer's document is handed to the print system, and the user is told
// where the job went, or why it did not.
//
// A PDF file is written whole: only a complete file replaces an earlier one.
// A file named in Print Setup that is there already is replaced only when
// the user says so; a file of the job's own never replaces one.

#include "runtime/report/report_definition.h"

#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTemporaryFile;

namespace rt {

class MemoryKeptForPages;
class WholeFile;

class PrintOutput {
public:
    // Decides the destination now; nothing is written before the first page.
    PrintOutput(QString documentName, Orientation orientation);
    // To a printer other than the one kept, as one chosen in the dialog.
    PrintOutput(QString documentName, Orientation orientation, const QPrinter& chosen);
    ~PrintOutput(); // a job that has not finished is dropped
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;

    // The painter for the next page; the first call starts the document.
    // Null when the document cannot be written (the user has been told).
    QPainter* nextPage();
    // Ends the document and sends it where it goes.
    void finish();
    // Ends the job without printing any of it.
    void drop();

    QString destination() const; // the printer's name or the file's path
    // Whether a printer has taken the job: only then was paper printed on.
    bool sentToPrinter() const { return sent_; }
    // Runs once the job is where it goes for good: a printer took it, or,
    // where the file counts, its PDF file was saved whole (to be printed on
    // the sheet later). Not for a job dropped, refused or not written.
    void whenTaken(std::function<void()> taken, bool savedFileCounts)
    {
        taken_ = std::move(taken);
        savedFileCounts_ = savedFileCounts;
    }
    // The name the printer's offset is kept under.
    QString printerKey() const;
    QPageSize pageSize() const { return pageSize_; }
    // A job made for one paper (a sheet of labels) prints on it, whatever
    // paper Print Setup chose; before the first page.
    void usePaper(const QPageSize& paper) { pageSize_ = paper; }
    // Said after where the job went, as "...saved as PDF; 214 addresses of ...".
    void addToNotice(const QString& remark) { remark_ = remark; }
    // How many lines were fitted, said last, and beside a file's name
    // where the frame shows only that: "...; 12 lines set smaller, 3 cut".
    void addFittedToNotice(const QString& fitted) { fitted_ = fitted; }

private:
    enum class Kind { Printer, ChosenFile, NewFile };
    bool start();
    QString remark() const;
    void send();
    void save();
    void notPrinted(const QString& why);
    void jobNotWritten();
    QString keepJob();

    QString documentName_;
    Orientation orientation_;
    Kind kind_ = Kind::NewFile;
    QString printer_;
    QString path_;
    QPageSize pageSize_;
    QString remark_;
    QString fitted_;
    int copies_ = 1;
    bool duplex_ = false;
    int pages_ = 0;
    bool failed_ = false;
    bool sent_ = false;
    std::function<void()> taken_;
    bool savedFileCounts_ = false;
    bool askFirst_ = true;   // before a chosen file that is there is replaced
    std::unique_ptr<QTemporaryFile> job_; // a printer's document
    std::unique_ptr<WholeFile> file_;     // a PDF file's
    std::unique_ptr<QPagedPaintDevice> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<MemoryKeptForPages> keptMemory_; // while the writer makes pages
};

// The name for a new PDF file of a document in the user's documents
// folder, from the document's name and the time; the file takes the next
// free name beside it when that one is taken. Empty without a folder.
QString newPdfPath(const QString& documentName);

// Print Setup's file that the print dialog proposed itself, not one the
// user named: such a choice prints as if no printer were chosen.
bool proposedByPrintDialog(const QString& path);

// Where no printer is chosen, gives the printer the file that Qt's dialog
// proposes on X11, print.pdf in the current or the home folder: elsewhere
// it proposes only the folder, which its own Print button then refuses.
void proposeFileWithoutPrinter(QPrinter& printer);

// The file a command line names: jobs printed to it replace an earlier
// file there without a question.
void printToNamedPdfFile(const QString& path);

} // namespace rt
