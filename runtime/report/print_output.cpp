#include "runtime/report/print_output.h"

#include "runtime/report/printer.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_settings.h"

#include <QDateTime>
#include <QDir>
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

QString newPdfPath(const QString& documentName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    const QString base = QDir(folder).filePath(documentName + QLatin1Char(' ') + stamp);
    for (int number = 1; number < 1000; ++number) {
        const QString path = number == 1 ? base + QStringLiteral(".pdf")
                                         : base + QStringLiteral(" (%1).pdf").arg(number);
        // Made here and now, so that a run at the same second takes the next name.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            return {};
    }
    return {};
}

PrintOutput::PrintOutput(QString documentName, Orientation orientation)
    : PrintOutput(std::move(documentName), orientation, selectedPrinter())
{
}

PrintOutput::PrintOutput(QString documentName, Orientation orientation, const QPrinter& chosen)
    : documentName_(std::move(documentName)), orientation_(orientation), pageSize_(QPageSize::A4)
{
    if (chosen.outputFormat() == QPrinter::NativeFormat && !chosen.printerName().isEmpty()) {
        kind_ = Kind::Printer;
        printer_ = chosen.printerName();
    } else if (chosen.outputFormat() == QPrinter::PdfFormat && !chosen.outputFileName().isEmpty()) {
        kind_ = Kind::ChosenFile;
        path_ = chosen.outputFileName();
    } else if (const QString system = QPrinterInfo::defaultPrinterName(); !system.isEmpty()) {
        kind_ = Kind::Printer;
        printer_ = system;
    }
    if (kind_ != Kind::NewFile) {
        pageSize_ = chosen.pageLayout().pageSize();
        copies_ = chosen.copyCount();
        duplex_ = chosen.duplex() != QPrinter::DuplexNone;
    }
}

PrintOutput::~PrintOutput()
{
    drop();
}

QString PrintOutput::destination() const
{
    return kind_ == Kind::Printer ? printer_ : path_;
}

QString PrintOutput::printerKey() const
{
    return kind_ == Kind::Printer ? printer_ : FILE_OUTPUT;
}

bool PrintOutput::start()
{
    if (kind_ == Kind::Printer) {
        auto temporary = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("print-XXXXXX.pdf")));
        if (!temporary->open())
            return false;
        file_ = std::move(temporary);
    } else {
        if (kind_ == Kind::NewFile)
            path_ = newPdfPath(documentName_);
        if (path_.isEmpty())
            return false;
        auto file = std::make_unique<QFile>(path_);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file_ = std::move(file);
    }
    auto writer = std::make_unique<QPdfWriter>(file_.get());
    writer->setTitle(documentName_);
    writer->setCreator(QStringLiteral("Adressen"));
    // Positions count from the paper's edge.
    writer->setPageLayout(QPageLayout(pageSize_,
                                      orientation_ == Orientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait,
                                      QMarginsF(), QPageLayout::Millimeter));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer.get())) {
        painter_.reset();
        return false;
    }
    writer_ = std::move(writer);
    return true;
}

QPainter* PrintOutput::nextPage()
{
    if (failed_)
        return nullptr;
    if (pages_ == 0 && !start()) {
        failed_ = true;
        showPrintProblem(QStringLiteral("%1 could not be printed: the file %2 cannot be written.")
                             .arg(documentName_, kind_ == Kind::Printer ? QStringLiteral("for the printer") : path_));
        showPrintNotice(QStringLiteral("%1: not printed").arg(documentName_));
        return nullptr;
    }
    if (pages_ > 0)
        writer_->newPage();
    ++pages_;
    return painter_.get();
}

void PrintOutput::finish()
{
    if (failed_)
        return;
    if (pages_ == 0) {
        showPrintNotice(QStringLiteral("%1: nothing to print").arg(documentName_));
        return;
    }
    painter_->end();
    painter_.reset();
    writer_.reset();
    file_->close();
    if (kind_ == Kind::Printer)
        send();
    else
        showPrintNotice(QStringLiteral("%1 saved as PDF").arg(documentName_) + remark(), path_);
    file_.reset();
    pages_ = 0;
}

void PrintOutput::drop()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    writer_.reset();
    if (file_) {
        file_->close();
        if (kind_ != Kind::Printer)
            QFile::remove(file_->fileName());
        file_.reset();
    }
    pages_ = 0;
}

// The document goes to the print system; one it refuses is kept as a PDF
// file, so that no job is lost.
void PrintOutput::send()
{
    QString refusal;
#ifdef RT_WITH_CUPS
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("media", pageSize_.key().toUtf8().constData(), count, &options);
    if (copies_ > 1)
        count = cupsAddOption("copies", QByteArray::number(copies_).constData(), count, &options);
    if (duplex_)
        count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer_.toUtf8().constData(),
                                   QFile::encodeName(file_->fileName()).constData(),
                                   documentName_.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        refusal = QString::fromUtf8(cupsLastErrorString());
#else
    refusal = QStringLiteral("no print system to hand the job to");
#endif
    if (refusal.isEmpty()) {
        sent_ = true;
        showPrintNotice(QStringLiteral("%1 sent to %2").arg(documentName_, printer_) + remark());
        return;
    }
    const QString kept = newPdfPath(documentName_);
    if (!kept.isEmpty()) {
        QFile::remove(kept);
        if (QFile::copy(file_->fileName(), kept)) {
            showPrintProblem(QStringLiteral("The printer %1 did not take %2 (%3). It is saved as PDF in %4.")
                                 .arg(printer_, documentName_, refusal, kept));
            showPrintNotice(QStringLiteral("%1 saved as PDF").arg(documentName_) + remark(), kept);
            return;
        }
    }
    showPrintProblem(QStringLiteral("The printer %1 did not take %2 (%3).").arg(printer_, documentName_, refusal));
    showPrintNotice(QStringLiteral("%1: not printed").arg(documentName_));
}

} // namespace rt
