#pragma once
// The Labels page of Print Setup: preview before printing, where each label
// layout starts on its sheet, the chosen printer's offset and its test
// sheet, how it takes envelopes and its test envelope. What the user changed on the page goes into the kept print
// settings when the dialog is accepted, and nothing else: a run that ends
// while the dialog is open keeps what it left. A cancelled dialog keeps
// nothing. A layout whose last sheet a printer has partly used offers its
// next free position; the start takes it only when the user says so.

#include "runtime/report/print_settings.h"

#include <QSpinBox>
#include <QWidget>

#include <map>
#include <vector>

class QAbstractPrintDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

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
    void printTestEnvelope();
    EnvelopeFeed shownFeed() const;

    QComboBox* printers_ = nullptr; // the dialog's own choice of printer
    QCheckBox* preview_ = nullptr;
    bool previewShown_ = false;
    struct Start {
        const ReportDefinition* report = nullptr;
        QSpinBox* box = nullptr;
        int shown = 1;                  // the start the page opened with
        QPushButton* offer = nullptr; // takes the next free position
    };
    std::vector<Start> starts_;
    QLabel* offsetFor_ = nullptr;
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QLabel* refusal_ = nullptr;
    QComboBox* feedEdge_ = nullptr;
    QComboBox* feedFace_ = nullptr;
    QCheckBox* feedTurned_ = nullptr;
    QString shown_; // the printer whose offset and feeding the boxes hold
    std::map<QString, PrinterOffset> offsets_;
    std::map<QString, EnvelopeFeed> feeds_;
};

} // namespace rt
