#include "runtime/windows/labels_page.h"

#include "runtime/report/print_output.h"
#include "runtime/report/printer.h"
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

RangeSpinBox::RangeSpinBox(QString name, QLabel& refusal, QWidget* parent)
    : QSpinBox(parent), name_(std::move(name)), refusal_(refusal)
{
}

QValidator::State RangeSpinBox::validate(QString& input, int& position) const
{
    const QValidator::State state = QSpinBox::validate(input, position);
    bool number = false;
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
    setWindowTitle(QStringLiteral("Labels"));
    setAccessibleName(QStringLiteral("Labels"));
    const PrintSettings& settings = printSettings();
    // The page scrolls where the screen has no room for all of it, so that
    // the dialog's own buttons stay on a small screen.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);

    preview_ = new QCheckBox(QStringLiteral("Pre&view before printing"), content);
    preview_->setObjectName(QStringLiteral("PreviewBeforePrinting"));
    preview_->setAccessibleName(QStringLiteral("Preview before printing"));
    preview_->setChecked(settings.preview());
    previewShown_ = settings.preview();
    layout->addWidget(preview_);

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
        offer->setAutoDefault(false);
        row->addWidget(offer);
        connect(offer, &QPushButton::clicked, box, [box, offered] { box->setValue(offered); });
        const auto showOffer = [offer, offered, offers](int value) { offer->setVisible(offers && value != offered); };
        connect(box, &QSpinBox::valueChanged, offer, showOffer);
        showOffer(box->value());
        labelled(*startForm, box, name, field);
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

    printers_ = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    showOffsetOf(printer());
    if (printers_)
        connect(printers_, &QComboBox::currentIndexChanged, this, [this] { showOffsetOf(printer()); });
    connect(testSheet, &QPushButton::clicked, this, &LabelsPage::printTestSheet);
}

QString LabelsPage::printer() const
{
    if (!printers_)
        return keyOfKept();
    const QString name = printers_->currentText();
    return QPrinterInfo::availablePrinterNames().contains(name) ? name : FILE_OUTPUT;
}

void LabelsPage::showOffsetOf(const QString& printer)
{
    if (!shown_.isEmpty())
        offsets_[shown_] = {offsetX_->value(), offsetY_->value()};
    shown_ = printer;
    const auto edited = offsets_.find(printer);
    const PrinterOffset offset = edited != offsets_.end() ? edited->second : printSettings().offset(printer);
    offsetX_->setValue(offset.x);
    offsetY_->setValue(offset.y);
    offsetFor_->setText(printer == FILE_OUTPUT ? QStringLiteral("For PDF files")
                                               : QStringLiteral("For the printer %1").arg(printer));
}

void LabelsPage::keep()
{
    PrintSettings& settings = printSettings();
    if (preview_->isChecked() != previewShown_)
        settings.setPreview(preview_->isChecked());
    for (const Start& start : starts_)
        if (start.box->value() != start.shown)
            settings.setStartLabel(*start.report, start.box->value());
    offsets_[shown_] = {offsetX_->value(), offsetY_->value()};
    for (const auto& [printer, offset] : offsets_)
        if (offset != settings.offset(printer))
            settings.setOffset(printer, offset);
    settings.keepChoice(selectedPrinter());
    settings.save();
}

void LabelsPage::printTestSheet()
{
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPageSize(selectedPrinter().pageLayout().pageSize());
    const QString printer = this->printer();
    if (printer == FILE_OUTPUT) {
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(newPdfPath(QStringLiteral("Test sheet")));
    } else {
        chosen.setPrinterName(printer);
    }
    rt::printTestSheet(chosen, {offsetX_->value(), offsetY_->value()});
}

} // namespace rt
