#pragma once
// What Print Setup keeps between runs of the program, in the user's own
// settings file: the printer, paper and orientation chosen, whether runs
// are shown in a preview first, where on its sheet each label layout
// starts, and each printer's offset and how it takes envelopes. A damaged
// or unreadable file gives the defaults, and the user is told once.
//
//   report.useLabelSheet();   // a label run starts at the kept position
//                             // and keeps the next free one when printed

#include "runtime/paper/length.h"
#include "runtime/report/envelope_feed.h"

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QPrinter;

namespace rt {

// A shift of everything a printer prints, in tenths of a millimetre.
struct PrinterOffset {
    int x = 0;
    int y = 0;
    Length dx() const { return Length::millimetres(x) / 10; }
    Length dy() const { return Length::millimetres(y) / 10; }
    friend bool operator==(const PrinterOffset&, const PrinterOffset&) = default;
};
inline constexpr int MAX_OFFSET = 100; // ±10 mm

// A label layout as the Labels page of Print Setup offers it.
struct LabelSheet {
    const ReportDefinition* report = nullptr;
    std::string menuText; // as the Report menu names it
};
// The definitions name their label layouts once; returns true for a static.
bool registerLabelSheets(std::vector<LabelSheet> sheets);
// A layout made at run time, offered after those of the definitions (the
// sheet last chosen in the sheet chooser); the source gives it, or null.
void offerLabelSheet(std::function<const LabelSheet*()> source);
const std::vector<LabelSheet>& labelSheets();
// Labels a sheet of the layout holds: its first detail band across × down.
int labelsPerPage(const ReportDefinition& report);
// The name a layout is kept under: its structure label before "$".
std::string reportKey(const ReportDefinition& report);

// Offsets of output that goes to a file rather than a printer.
inline const QString FILE_OUTPUT = QStringLiteral("PDF");

class PrintSettings {
public:
    bool preview() const { return preview_; }
    void setPreview(bool on) { preview_ = on; }

    // The position (from 1, row by row) the next run of a layout starts
    // at: 1, a fresh sheet, unless the user has chosen another since its
    // last run.
    int startLabel(const ReportDefinition& report) const;
    // False, and nothing kept, for a position not on the layout's sheet.
    bool setStartLabel(const ReportDefinition& report, int label);
    // A run a printer has taken used up its start; the next free position
    // of its last sheet is offered on the Labels page for the user to take.
    void labelsPrinted(const ReportDefinition& report, int nextFree);
    // A label or a few printed on their own (by a printer, or into a PDF
    // file saved whole) used the sheet up to the next free position: the
    // next run, of one label or many, starts there; 1 starts a fresh sheet.
    void labelsUsed(const ReportDefinition& report, int nextFree);
    // The layout of the last label run (its name before "$", as "LABELS39"),
    // which a label printed on its own goes on; empty before the first.
    std::string lastSheet() const { return lastSheet_; }
    void setLastSheet(const ReportDefinition& report);
    // The program's label runs keep their layout as the last sheet; a
    // script's runs leave the program's choice as it was.
    bool keepsLastSheet() const { return keepsLastSheet_; }
    void keepLastSheet(bool keep) { keepsLastSheet_ = keep; }
    // What the Labels page offers: that position, or else the start.
    int offeredLabel(const ReportDefinition& report) const;
    bool hasOffer(const ReportDefinition& report) const { return offered_.count(report.label) > 0; }

    PrinterOffset offset(const QString& printer) const;
    // False, and nothing kept, for a shift beyond ±10 mm.
    bool setOffset(const QString& printer, PrinterOffset offset);

    // How the printer takes envelopes; for PDF files as they are read.
    EnvelopeFeed feed(const QString& printer) const;
    void setFeed(const QString& printer, EnvelopeFeed feed);

    // The Print Setup choice: printer or file, paper, orientation.
    void keepChoice(const QPrinter& printer);
    void restoreChoice(QPrinter& printer) const;

    void save() const;
    void load(); // the defaults where the file is missing or damaged

    static QString filePath();

private:
    bool preview_ = false;
    std::map<std::string, int> startLabels_;
    std::map<std::string, int> offered_;
    std::string lastSheet_;
    bool keepsLastSheet_ = true;
    std::map<QString, PrinterOffset> offsets_;
    std::map<QString, EnvelopeFeed> feeds_;
    QString printer_;
    QString outputFile_;
    bool toFile_ = false;
    QString paper_;
    QString orientation_;
};

// The program's settings, read at first use.
PrintSettings& printSettings();

} // namespace rt
