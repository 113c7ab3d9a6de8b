/*
 * Keeps the Print Setup choices in memory and carries them to and from an INI file in the user's
 * configuration folder. Setters change only the maps and fields, so a change lasts beyond the run
 * only once save() is called. load() parses the file into a separate object and takes it over only
 * if nothing in it was damaged. The label layouts live in lists outside the class, and load()
 * matches kept positions against them. They must therefore be registered, and any extra one
 * offered, before printSettings() is first called, or their positions are skipped and the next
 * save drops them.
 */
#include "runtime/report/print_settings.h"

#include "runtime/report/page_layout.h"
#include "runtime/report/print_notice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

namespace rt {

namespace {
// A static inside a function is built on first call, so a registration that runs while another
// static is being initialised still finds a usable list.
std::vector<LabelSheet>& sheetList()
{
    static std::vector<LabelSheet> sheets;
    return sheets;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}
} // namespace

// Without a "$", find() gives npos and substr() returns the whole label; "LABELS39$A" and
// "LABELS39" both give "LABELS39".
std::string reportKey(const ReportDefinition& report)
{
    return report.label.substr(0, report.label.find('$'));
}

// Replaces the whole list rather than adding to it. Each entry needs a non-null report, because
// load() follows the pointer.
bool registerLabelSheets(std::vector<LabelSheet> sheets)
{
    sheetList() = std::move(sheets);
    return true;
}

namespace {
std::function<const LabelSheet*()>& offeredSource()
{
    static std::function<const LabelSheet*()> source;
    return source;
}
} // namespace

// The source is asked again on every labelSheets() call, so whatever it refers to must stay alive.
// The LabelSheet it returns is copied, but its report pointer is shared.
void offerLabelSheet(std::function<const LabelSheet*()> source)
{
    offeredSource() = std::move(source);
}

const std::vector<LabelSheet>& labelSheets()
{
    static std::vector<LabelSheet> offered;
    const LabelSheet* extra = offeredSource() ? offeredSource()() : nullptr;
    // Rebuilt only when it changes, so that what a caller holds stays put.
    const size_t wanted = sheetList().size() + (extra ? 1 : 0);
    // The size is compared first, so back() is reached only when the list holds at least the extra
    // layout. With 5 registered layouts and one offered, wanted is 6; an offer that is withdrawn
    // makes it 5 and forces a rebuild.
    if (offered.size() != wanted || (extra && offered.back().report != extra->report) ||
        (!offered.empty() && !sheetList().empty() && offered.front().report != sheetList().front().report)) {
        offered = sheetList();
        if (extra)
            offered.push_back(*extra);
    } else if (extra) {
        // Same layout as before: the entry is overwritten in place, which picks up a changed menu
        // text without moving the elements callers may point to.
        offered.back() = *extra;
    }
    return offered;
}

int PrintSettings::startLabel(const ReportDefinition& report) const
{
    const auto kept = startLabels_.find(report.label);
    return kept == startLabels_.end() ? 1 : kept->second;
}

// A position the user sets replaces an outstanding offer, so offeredLabel() then falls back to
// this start.
bool PrintSettings::setStartLabel(const ReportDefinition& report, int label)
{
    if (!inRange(label, 1, labelsPerPage(report)))
        return false;
    startLabels_[report.label] = label;
    offered_.erase(report.label);
    return true;
}

// With the start erased, startLabel() gives 1 again. On a sheet of 24, a nextFree of 9 is stored
// as an offer, while 25 is off the sheet and is not stored.
void PrintSettings::labelsPrinted(const ReportDefinition& report, int nextFree)
{
    startLabels_.erase(report.label);
    if (inRange(nextFree, 1, labelsPerPage(report)))
        offered_[report.label] = nextFree;
}

void PrintSettings::labelsUsed(const ReportDefinition& report, int nextFree)
{
    offered_.erase(report.label);
    // Position 1 is kept as no entry at all, since startLabel() reads a missing one as 1. A full
    // sheet ends the same way: with 24 labels, 25 is refused by setStartLabel() and the old start
    // is erased.
    if (nextFree == 1 || !setStartLabel(report, nextFree))
        startLabels_.erase(report.label);
}

void PrintSettings::setLastSheet(const ReportDefinition& report)
{
    lastSheet_ = reportKey(report);
}

int PrintSettings::offeredLabel(const ReportDefinition& report) const
{
    const auto offered = offered_.find(report.label);
    return offered == offered_.end() ? startLabel(report) : offered->second;
}

PrinterOffset PrintSettings::offset(const QString& printer) const
{
    const auto kept = offsets_.find(printer);
    return kept == offsets_.end() ? PrinterOffset{} : kept->second;
}

// Both axes are checked before anything is stored, so a valid x is not kept beside a refused y.
// The limits themselves are allowed: 100 passes, 101 does not.
bool PrintSettings::setOffset(const QString& printer, PrinterOffset offset)
{
    if (!inRange(offset.x, -MAX_OFFSET, MAX_OFFSET) || !inRange(offset.y, -MAX_OFFSET, MAX_OFFSET))
        return false;
    offsets_[printer] = offset;
    return true;
}

EnvelopeFeed PrintSettings::feed(const QString& printer) const
{
    const auto kept = feeds_.find(printer);
    return kept == feeds_.end() ? EnvelopeFeed{} : kept->second;
}

void PrintSettings::setFeed(const QString& printer, EnvelopeFeed feed)
{
    feeds_[printer] = feed;
}

// Either the printer's name or the file's path is filled and the other is emptied, so an earlier
// choice of the other kind does not linger.
void PrintSettings::keepChoice(const QPrinter& printer)
{
    toFile_ = printer.outputFormat() == QPrinter::PdfFormat;
    printer_ = toFile_ ? QString() : printer.printerName();
    outputFile_ = toFile_ ? printer.outputFileName() : QString();
    paper_ = printer.pageLayout().pageSize().key();
    orientation_ = printer.pageLayout().orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                               : QStringLiteral("portrait");
}

// Empty values leave the printer as it came, so settings at their defaults change nothing. The
// destination is chosen first, and paper and orientation are then set on it.
void PrintSettings::restoreChoice(QPrinter& printer) const
{
    if (toFile_ && !outputFile_.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile_);
    } else if (!printer_.isEmpty()) {
        printer.setPrinterName(printer_);
    }
    if (!paper_.isEmpty()) {
        // The paper is kept by its key, so the standard sizes are searched for the one with that
        // key. If none matches, the printer's own paper stays.
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
            if (size.key() == paper_) {
                printer.setPageSize(size);
                break;
            }
        }
    }
    if (!orientation_.isEmpty())
        printer.setPageOrientation(orientation_ == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
}

QString PrintSettings::filePath()
{
    // Read from the environment each time, so that it follows the user's home.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("adressen/print-setup.conf"));
}

void PrintSettings::save() const
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    // Clears what the file held, so that entries erased from the maps since the last save do not
    // come back at the next load.
    file.clear();
    file.setValue("preview", preview_);
    if (!lastSheet_.empty())
        file.setValue("lastSheet", QString::fromStdString(lastSheet_));
    // Positions are written under the part of the label before "$", while the maps use the full
    // label; load() finds the current full label again through labelSheets().
    for (const auto& [group, positions] : {std::pair{"StartLabel", &startLabels_}, std::pair{"OfferedLabel", &offered_}}) {
        file.beginGroup(group);
        for (const auto& [label, position] : *positions)
            file.setValue(QString::fromStdString(label.substr(0, label.find('$'))), position);
        file.endGroup();
    }
    file.beginGroup("Offset");
    // The slash makes each printer a subgroup holding x and y, which load() lists with
    // childGroups().
    for (const auto& [printer, offset] : offsets_) {
        file.setValue(printer + "/x", offset.x);
        file.setValue(printer + "/y", offset.y);
    }
    file.endGroup();
    file.beginGroup("EnvelopeFeed");
    for (const auto& [printer, feed] : feeds_) {
        file.setValue(printer + "/edge", feed.edge == EnvelopeFeed::Edge::Short ? "short" : "long");
        file.setValue(printer + "/face", feed.faceDown ? "down" : "up");
        file.setValue(printer + "/turned", feed.turned);
    }
    file.endGroup();
    file.beginGroup("Printer");
    file.setValue("name", printer_);
    file.setValue("toFile", toFile_);
    file.setValue("file", outputFile_);
    file.setValue("paper", paper_);
    file.setValue("orientation", orientation_);
    file.endGroup();
    // Writes to disk now, so that the status checked next covers the writing itself.
    file.sync();
    if (file.status() != QSettings::NoError)
        showPrintProblem(QStringLiteral("The print settings could not be saved in %1.").arg(path));
}

void PrintSettings::load()
{
    *this = PrintSettings{};
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    QFile readable(path);
    // A directory in the file's place, or a file that cannot be opened for reading, counts as
    // damaged before any parsing.
    bool damaged = !info.isFile() || !readable.open(QIODevice::ReadOnly);
    readable.close();
    PrintSettings read;
    if (!damaged) {
        QSettings file(path, QSettings::IniFormat);
        damaged = file.status() != QSettings::NoError;
        // Every value must be one this program writes.
        auto number = [&](const QString& key, int low, int high, int& into) {
            bool ok = false;
            const int value = file.value(key).toInt(&ok);
            if (!ok || !inRange(value, low, high))
                damaged = true;
            else
                into = value;
        };
        // Every file this program writes names the preview.
        damaged = damaged || !file.contains("preview");
        const QString preview = file.value("preview").toString();
        damaged = damaged || (preview != QLatin1String("true") && preview != QLatin1String("false"));
        read.preview_ = preview == QLatin1String("true");
        for (const auto& [group, positions] :
             {std::pair{"StartLabel", &read.startLabels_}, std::pair{"OfferedLabel", &read.offered_}}) {
            file.beginGroup(group);
            for (const QString& key : file.childKeys()) {
                const LabelSheet* sheet = nullptr;
                // The search runs to the end, so where two layouts share a key the later one is
                // taken, such as an offered sheet over a registered one.
                for (const LabelSheet& known : labelSheets())
                    if (QString::fromStdString(reportKey(*known.report)) == key)
                        sheet = &known;
                if (!sheet)
                    continue; // a layout this program no longer has
                int position = 1;
                number(key, 1, labelsPerPage(*sheet->report), position);
                (*positions)[sheet->report->label] = position;
            }
            file.endGroup();
        }
        // A layout this program no longer has is no last sheet.
        const QString last = file.value("lastSheet").toString();
        // An unknown name leaves lastSheet_ empty without marking the file damaged.
        for (const LabelSheet& known : labelSheets())
            if (!last.isEmpty() && QString::fromStdString(reportKey(*known.report)) == last)
                read.lastSheet_ = last.toStdString();
        file.beginGroup("Offset");
        for (const QString& printer : file.childGroups()) {
            PrinterOffset offset;
            number(printer + "/x", -MAX_OFFSET, MAX_OFFSET, offset.x);
            number(printer + "/y", -MAX_OFFSET, MAX_OFFSET, offset.y);
            read.offsets_[printer] = offset;
        }
        file.endGroup();
        file.beginGroup("EnvelopeFeed");
        // Each of the words this program writes, and nothing else.
        auto word = [&](const QString& key, const char* no, const char* yes, bool& into) {
            const QString value = file.value(key).toString();
            damaged = damaged || (value != QLatin1String(no) && value != QLatin1String(yes));
            into = value == QLatin1String(yes);
        };
        for (const QString& printer : file.childGroups()) {
            EnvelopeFeed feed;
            bool shortEdge = false;
            word(printer + "/edge", "long", "short", shortEdge);
            feed.edge = shortEdge ? EnvelopeFeed::Edge::Short : EnvelopeFeed::Edge::Long;
            word(printer + "/face", "up", "down", feed.faceDown);
            word(printer + "/turned", "false", "true", feed.turned);
            read.feeds_[printer] = feed;
        }
        file.endGroup();
        file.beginGroup("Printer");
        // These values are taken without a check. A missing one reads as empty or false, which
        // restoreChoice() passes over.
        read.printer_ = file.value("name").toString();
        read.toFile_ = file.value("toFile", false).toBool();
        read.outputFile_ = file.value("file").toString();
        read.paper_ = file.value("paper").toString();
        read.orientation_ = file.value("orientation").toString();
        file.endGroup();
    }
    if (!damaged) {
        *this = std::move(read);
        return;
    }
    // Set aside, so that the next save starts a sound file and the damaged
    // one can still be looked at.
    const QString aside = path + QStringLiteral(".damaged");
    // QFile::rename() does not overwrite, so an earlier set-aside file has to go first; only the
    // latest damaged one is kept.
    QFile::remove(aside);
    const bool moved = info.isFile() && QFile::rename(path, aside);
    showPrintProblem(moved ? QStringLiteral("The print settings in %1 could not be read; Print Setup starts from "
                                            "its defaults. The damaged file is kept as %2.")
                                 .arg(path, aside)
                           : QStringLiteral("The print settings in %1 could not be read; Print Setup starts from "
                                            "its defaults.")
                                 .arg(path));
}

PrintSettings& printSettings()
{
    // Initialised once, at the first call; later calls return the same object and do not read the
    // file again.
    static PrintSettings settings = [] {
        PrintSettings loaded;
        loaded.load();
        return loaded;
    }();
    return settings;
}

} // namespace rt
