#pragma once
// The Labels page of Print Setup: preview before printing, where each label
// layout starts on its sheet, the chosen printer's offset and its test
// sheet. The values go into the kept print settings when the dialog is
// accepted; a cancelled dialog keeps nothing.

#include "runtime/report/print_settings.h"

#include <QSpinBox>
#include <QWidget>

#include <map>
#include <vector>

class QAbstractPrintDialog;
class QCheckBox;
class QComboBox;
class QLabel;

namespace rt {

// A spin box that says why it refuses a value outside its range, instead
// of taking no notice of the keys.
class RangeSpinBox : public QSpinBox {
public:
    RangeSpinBox(QString name, QLabel& refusal, QWidget* parent);
    QValidator::State validate(QString& input, int& position) const override;

private:
    QString name_;
    QLabel& refusal_;
};

class LabelsPage : public QWidget {
public:
    explicit LabelsPage(QAbstractPrintDialog& dialog);
    void keep(); // into the kept settings, and saved

    // The printer whose offset the page shows, as the dialog has it chosen.
    QString printer() const;

private:
    void showOffsetOf(const QString& printer);
    void printTestSheet();

    QAbstractPrintDialog& dialog_;
    QComboBox* printers_ = nullptr; // the dialog's own choice of printer
    QCheckBox* preview_ = nullptr;
    std::vector<std::pair<const ReportDefinition*, QSpinBox*>> starts_;
    QLabel* offsetFor_ = nullptr;
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QLabel* refusal_ = nullptr;
    QString shown_; // the printer whose offset the boxes hold
    std::map<QString, PrinterOffset> offsets_;
};

} // namespace rt
