/*
 * Builds a print dialog's settings page, follows the dialog's choice of printer, and writes back
 * what the user changed. The constructor fills the controls from the kept settings, then
 * showOffsetOf puts one printer's shift and envelope feeding into the shared boxes. On each change
 * of printer the boxes' contents are parked in two maps under the printer being left, so edits for
 * several printers live side by side until keep() compares them with the settings and saves. The
 * test prints take their values straight from the boxes, so a shift can be tried before it is
 * kept.
 */
#include "runtime/windows/labels_page.h"

#include "runtime/report/print_output.h"
#include "runtime/report/printer.h"
#include "runtime/report/envelope_feed.h"
#include "runtime/report/test_sheet.h"

#include <QAbstractPrintDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace rt {

// The refusal label is held by reference and shared by the page's range boxes, so it must exist
// before the first of them is made.
RangeSpinBox::RangeSpinBox(QString name, QLabel& refusal, QWidget* parent)
    : QSpinBox(parent), name_(std::move(name)), refusal_(refusal)
{
}

// Leaves the verdict to QSpinBox and only adds the reason. With a range of 1 to 24, typing 30 is
// Invalid and a number, so the message appears. Typing 0 is merely Intermediate to Qt, as more
// digits could follow, and leaves the label as it was. Letters are Invalid but no number, so they
// give no message either. The next acceptable value clears the text, whichever box wrote it.
QValidator::State RangeSpinBox::validate(QString& input, int& position) const
{
    const QValidator::State state = QSpinBox::validate(input, position);
    bool number = false;
    // The input still carries the suffix, and toInt would fail on it: "12 × 0.1 mm" has to become
    // "12" first.
    QString core = input;
    if (!suffix().isEmpty() && core.endsWith(suffix()))
        core.chop(suffix().size());
    const int value = locale().toInt(core.trimmed(), &number);
    if (state == QValidator::Invalid && number && (value < minimum() || value > maximum()))
        refusal_.setText(QStringLiteral("%1: %2 is refused; it takes %3 to %4.")
                             .arg(name_)
                             .arg(value)
                             .arg(minimum())
                             .arg(maximum()));
    else if (state == QValidator::Acceptable)
        refusal_.clear();
    return state;
}

namespace {
// The label's buddy is the box even when a wider field holding it fills the row, so the label's
// Alt key reaches the box and not the field around it. The accessible name drops the mark for that
// key: "&Horizontal shift" is read out as "Horizontal shift".
QSpinBox* labelled(QFormLayout& form, QSpinBox* box, const QString& text, QWidget* field = nullptr)
{
    auto* label = new QLabel(text, box->parentWidget());
    label->setBuddy(box);
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    form.addRow(label, field ? field : box);
    return box;
}

// The printer as the kept printer would print on it.
QString keyOfKept()
{
    return PrintOutput(QString(), Orientation::Portrait).printerKey();
}
} // namespace

LabelsPage::LabelsPage(QAbstractPrintDialog& dialog)
{
    setObjectName(QStringLiteral("LabelsPage"));
    // Its tab is reached by Alt+L.
    setWindowTitle(QStringLiteral("&Labels"));
    setAccessibleName(QStringLiteral("Labels"));
    const PrintSettings& settings = printSettings();
    // The page scrolls where the screen has no room for all of it, so that
    // the dialog's own buttons stay on a small screen.
    auto* content = new QWidget;
    // The content has no parent until the scroll area takes it over in setWidget, near the end.
    auto* layout = new QVBoxLayout(content);

    preview_ = new QCheckBox(QStringLiteral("Pre&view before printing"), content);
    preview_->setObjectName(QStringLiteral("PreviewBeforePrinting"));
    preview_->setAccessibleName(QStringLiteral("Preview before printing"));
    preview_->setChecked(settings.preview());
    // Remembered so that keep() can tell a change by the user from a setting that moved meanwhile.
    previewShown_ = settings.preview();
    layout->addWidget(preview_);

    // Made ahead of the boxes that refer to it, though it is laid out below both groups.
    refusal_ = new QLabel(content);
    refusal_->setObjectName(QStringLiteral("LabelsRefusal"));
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* starts = new QGroupBox(QStringLiteral("Start at label"), content);
    auto* startForm = new QFormLayout(starts);
    for (const LabelSheet& sheet : labelSheets()) {
        const QString name = QString::fromStdString(sheet.menuText);
        auto* box = new RangeSpinBox(name, *refusal_, starts);
        box->setObjectName(QStringLiteral("StartAt ") + QString::fromStdString(sheet.report->label));
        // The range goes first: a spin box clamps its value to the range it has at that moment,
        // and Qt's default range ends at 99.
        box->setRange(1, labelsPerPage(*sheet.report));
        box->setValue(settings.startLabel(*sheet.report));
        box->setToolTip(QStringLiteral("The first label of the next run goes on this position, counted row by "
                                       "row from the top left; 1 to %1")
                            .arg(box->maximum()));
        // The next free position after a printed run, for the user to take.
        auto* field = new QWidget(starts);
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(box, 1);
        const int offered = settings.offeredLabel(*sheet.report);
        const bool offers = settings.hasOffer(*sheet.report);
        auto* offer = new QPushButton(QStringLiteral("Next free: %1").arg(offered), field);
        offer->setObjectName(QStringLiteral("NextFree ") + QString::fromStdString(sheet.report->label));
        offer->setAccessibleName(QStringLiteral("%1: next free position %2").arg(name).arg(offered));
        offer->setToolTip(QStringLiteral("The last run left the sheet in the printer free from position %1 on")
                              .arg(offered));
        // Otherwise the button could become the dialog's default when focused, and Enter would
        // press it.
        offer->setAutoDefault(false);
        row->addWidget(offer);
        connect(offer, &QPushButton::clicked, box, [box, offered] { box->setValue(offered); });
        // The button shows only while it has something to offer. With 9 offered and 1 in the box
        // it is visible; a click sets 9 and hides it; going on to 10 brings it back. The offer is
        // captured by value, so it stays as it was when the page opened.
        const auto showOffer = [offer, offered, offers](int value) { offer->setVisible(offers && value != offered); };
        connect(box, &QSpinBox::valueChanged, offer, showOffer);
        // Called once by hand, since valueChanged comes only with a later change.
        showOffer(box->value());
        labelled(*startForm, box, name, field);
        // Records the value read back from the box, not the setting, so that a start clamped to
        // the range does not count as the user's change in keep().
        starts_.push_back({sheet.report, box, box->value(), offer});
    }
    layout->addWidget(starts);

    auto* offset = new QGroupBox(QStringLiteral("Printer offset"), content);
    auto* offsetForm = new QFormLayout(offset);
    offsetFor_ = new QLabel(offset);
    offsetFor_->setObjectName(QStringLiteral("OffsetPrinter"));
    offsetForm->addRow(offsetFor_);
    auto offsetBox = [&](const char* objectName, const QString& text) {
        auto* box = new RangeSpinBox(QString(text).remove(QLatin1Char('&')), *refusal_, offset);
        box->setObjectName(QString::fromLatin1(objectName));
        // Whole tenths of a millimetre, negative to the left or upwards: 15 shifts by 1.5 mm.
        box->setRange(-MAX_OFFSET, MAX_OFFSET);
        box->setSuffix(QStringLiteral(" × 0.1 mm"));
        return labelled(*offsetForm, box, text);
    };
    offsetX_ = offsetBox("OffsetX", QStringLiteral("&Horizontal shift (tenths of a mm, to the right)"));
    offsetY_ = offsetBox("OffsetY", QStringLiteral("V&ertical shift (tenths of a mm, downwards)"));
    auto* testSheet = new QPushButton(QStringLiteral("Print &test sheet"), offset);
    testSheet->setObjectName(QStringLiteral("PrintTestSheet"));
    testSheet->setAccessibleName(QStringLiteral("Print test sheet"));
    offsetForm->addRow(testSheet);

    // How the printer takes envelopes, beside its shift: both are the printer's.
    auto feedBox = [&](const char* objectName, const QString& text, QStringList choices) {
        auto* box = new QComboBox(offset);
        box->setObjectName(QString::fromLatin1(objectName));
        box->addItems(choices);
        auto* label = new QLabel(text, offset);
        label->setBuddy(box);
        box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        offsetForm->addRow(label, box);
        return box;
    };
    // The order of the choices matters: showOffsetOf and shownFeed rely on index 1 being the short
    // edge here, and face down in the next box.
    feedEdge_ = feedBox("EnvelopeEdge", QStringLiteral("Envelopes &go in"),
                        {QStringLiteral("Long edge first"), QStringLiteral("Short edge first")});
    feedFace_ = feedBox("EnvelopeFace", QStringLiteral("Address &side"),
                        {QStringLiteral("Face up"), QStringLiteral("Face down")});
    feedTurned_ = new QCheckBox(QStringLiteral("Envelopes t&urned 180°"), offset);
    feedTurned_->setObjectName(QStringLiteral("EnvelopeTurned"));
    feedTurned_->setAccessibleName(QStringLiteral("Envelopes turned 180°"));
    feedTurned_->setToolTip(QStringLiteral("For a printer that takes the envelope's other edge first"));
    offsetForm->addRow(feedTurned_);
    auto* testEnvelope = new QPushButton(QStringLiteral("Pr&int test envelope"), offset);
    testEnvelope->setObjectName(QStringLiteral("PrintTestEnvelope"));
    testEnvelope->setAccessibleName(QStringLiteral("Print test envelope"));
    testEnvelope->setToolTip(QStringLiteral("A DL envelope's edges and an arrow to its top, as this printer takes it"));
    offsetForm->addRow(testEnvelope);
    layout->addWidget(offset);
    layout->addWidget(refusal_);
    layout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // As wide as the page, with room for the scroll bar: only down does it scroll.
    scroll->setMinimumWidth(content->sizeHint().width() +
                            scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll);

    // Found by its object name inside the dialog. Where there is no such box, the page stays with
    // the kept printer.
    printers_ = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    // Fills the boxes before the first change of printer can arrive; shown_ is still empty, so
    // nothing is parked from boxes not yet filled.
    showOffsetOf(printer());
    if (printers_)
        connect(printers_, &QComboBox::currentIndexChanged, this, [this] { showOffsetOf(printer()); });
    connect(testSheet, &QPushButton::clicked, this, &LabelsPage::printTestSheet);
    connect(testEnvelope, &QPushButton::clicked, this, &LabelsPage::printTestEnvelope);
}

// The result is also the key for offsets and feeds. An entry in the dialog's list that is not an
// installed printer counts as file output.
QString LabelsPage::printer() const
{
    if (!printers_)
        return keyOfKept();
    const QString name = printers_->currentText();
    return QPrinterInfo::availablePrinterNames().contains(name) ? name : FILE_OUTPUT;
}

// Parks the boxes' values under the printer being left before loading the next one's. Set 5 for
// one printer, look at another and come back: 5 is found in the map and wins over the kept
// setting. The order is essential, as shown_ must still name the old printer while its values are
// read.
void LabelsPage::showOffsetOf(const QString& printer)
{
    if (!shown_.isEmpty()) {
        offsets_[shown_] = {offsetX_->value(), offsetY_->value()};
        feeds_[shown_] = shownFeed();
    }
    shown_ = printer;
    const auto edited = offsets_.find(printer);
    const PrinterOffset offset = edited != offsets_.end() ? edited->second : printSettings().offset(printer);
    offsetX_->setValue(offset.x);
    offsetY_->setValue(offset.y);
    const auto feedEdited = feeds_.find(printer);
    const EnvelopeFeed feed = feedEdited != feeds_.end() ? feedEdited->second : printSettings().feed(printer);
    feedEdge_->setCurrentIndex(feed.edge == EnvelopeFeed::Edge::Short ? 1 : 0);
    feedFace_->setCurrentIndex(feed.faceDown ? 1 : 0);
    feedTurned_->setChecked(feed.turned);
    offsetFor_->setText(printer == FILE_OUTPUT ? QStringLiteral("For PDF files")
                                               : QStringLiteral("For the printer %1").arg(printer));
}

// The preview and the starts are compared with what the page opened with, so a start that a
// finished run has moved on is not put back by an untouched box. Offsets and feeds are compared
// with the settings as they are now, for each printer visited.
void LabelsPage::keep()
{
    PrintSettings& settings = printSettings();
    if (preview_->isChecked() != previewShown_)
        settings.setPreview(preview_->isChecked());
    for (const Start& start : starts_)
        if (start.box->value() != start.shown)
            settings.setStartLabel(*start.report, start.box->value());
    // The printer on show has not been left, so its latest edits are still only in the boxes.
    offsets_[shown_] = {offsetX_->value(), offsetY_->value()};
    for (const auto& [printer, offset] : offsets_)
        if (offset != settings.offset(printer))
            settings.setOffset(printer, offset);
    feeds_[shown_] = shownFeed();
    for (const auto& [printer, feed] : feeds_)
        if (feed != settings.feed(printer))
            settings.setFeed(printer, feed);
    settings.keepChoice(selectedPrinter());
    settings.save();
}

// The inverse of what showOffsetOf sets; an index other than 1 reads as long edge or face up.
EnvelopeFeed LabelsPage::shownFeed() const
{
    EnvelopeFeed feed;
    feed.edge = feedEdge_->currentIndex() == 1 ? EnvelopeFeed::Edge::Short : EnvelopeFeed::Edge::Long;
    feed.faceDown = feedFace_->currentIndex() == 1;
    feed.turned = feedTurned_->isChecked();
    return feed;
}

namespace {
// The printer the page shows, or a PDF file of the document's own.
void chooseOutput(QPrinter& chosen, const QString& printer, const QString& documentName)
{
    if (printer == FILE_OUTPUT) {
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(newPdfPath(documentName));
    } else {
        chosen.setPrinterName(printer);
    }
}
} // namespace

void LabelsPage::printTestSheet()
{
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPageSize(selectedPrinter().pageLayout().pageSize());
    chooseOutput(chosen, printer(), QStringLiteral("Test sheet"));
    // The qualification is needed: inside the class the plain name finds the member, which hides
    // the free function.
    rt::printTestSheet(chosen, {offsetX_->value(), offsetY_->value()});
}

void LabelsPage::printTestEnvelope()
{
    QPrinter chosen(QPrinter::HighResolution);
    chooseOutput(chosen, printer(), QStringLiteral("Test envelope"));
    rt::printTestEnvelope(chosen, shownFeed(), {offsetX_->value(), offsetY_->value()});
}

} // namespace rt
