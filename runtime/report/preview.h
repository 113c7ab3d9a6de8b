#pragma once
// The preview of a print job: its pages, painted from the same page data
// by the same painter as on the printer, before anything goes there, with
// the lines that were set smaller or cut to fit marked. Print
// sends them to the job's destination; Discard, or closing the window,
// drops the job. The run that made the pages does not wait for either.
// Its pages are zoomed to the page's width or whole page, in and out, and
// turned to the first, previous, next and last page, by buttons and keys:
//   Ctrl++ / Ctrl+-          zoom in / out
//   Page Up / Page Down      previous / next page
//   Home / End               first / last page

#include "runtime/report/page.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace rt {

class PrintOutput;

class PreviewWindow : public QDialog {
public:
    // What the output runs once the job is taken goes with it; fitted says
    // how many lines were set smaller and cut (empty: none).
    PreviewWindow(const QString& documentName, std::vector<Page> pages, std::unique_ptr<PrintOutput> output,
                  const QString& fitted = {});
    ~PreviewWindow() override;

    const std::vector<Page>& pages() const { return pages_; }
    // The page shown, from 1, and the scale of the pages on the screen.
    int currentPage() const;
    int zoomPercent() const;
    void print();
    void discard();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void dropJob();
    void showPage(int number);
    void showWhereItStands();

    QString documentName_;
    std::vector<Page> pages_;
    // The pages' font, kept here: the run's definition may be gone when
    // the pages are painted (a sheet's or a single label's, made for it).
    FontSpec font_;
    std::unique_ptr<PrintOutput> output_;
    std::unique_ptr<QPrinter> screen_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageShown_ = nullptr;
    QLabel* zoomShown_ = nullptr;
};

// Paints every page onto the output and ends the job.
void printPages(const std::vector<Page>& pages, PrintOutput& output);

} // namespace rt
