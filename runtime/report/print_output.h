#pragma once
// Where a print job goes and how it gets there: the printer chosen in
// Print Setup, else the system's default printer, else a PDF file of the
// job's own. Pages are painted onto a PDF document as they come; at the end
// a printer's document is handed to the print system, and the user is told
// where the job went, or why it did not.

#include "runtime/report/report_definition.h"

#include <QPageSize>
#include <QString>

#include <memory>

class QFileDevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace rt {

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
    // The name the printer's offset is kept under.
    QString printerKey() const;
    QPageSize pageSize() const { return pageSize_; }
    // A job made for one paper (a sheet of labels) prints on it, whatever
    // paper Print Setup chose; before the first page.
    void usePaper(const QPageSize& paper) { pageSize_ = paper; }
    // Said after where the job went, as "...saved as PDF; 3 labels had...".
    void addToNotice(const QString& remark) { remark_ = remark; }

private:
    enum class Kind { Printer, ChosenFile, NewFile };
    bool start();
    QString remark() const { return remark_.isEmpty() ? QString() : QStringLiteral("; ") + remark_; }
    void send();

    QString documentName_;
    Orientation orientation_;
    Kind kind_ = Kind::NewFile;
    QString printer_;
    QString path_;
    QPageSize pageSize_;
    QString remark_;
    int copies_ = 1;
    bool duplex_ = false;
    int pages_ = 0;
    bool failed_ = false;
    bool sent_ = false;
    std::unique_ptr<QFileDevice> file_;
    std::unique_ptr<QPagedPaintDevice> writer_;
    std::unique_ptr<QPainter> painter_;
};

// A new PDF file for a document in the user's documents folder; an earlier
// one of the same name is never replaced. Empty when none can be made.
QString newPdfPath(const QString& documentName);

} // namespace rt
