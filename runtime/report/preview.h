#pragma once
// The preview of a print job: its pages, painted from the same page data
// by the same painter as on the printer, before anything goes there, with
// the lines that were set smaller or cut to fit marked. Print
// sends them to the job's destination; Discard, or closing the window,
// drops the job. The run that made the pages does not wait for either.

#include "runtime/report/page.h"

#include <QDialog>

#include <memory>
#include <vector>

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
    void print();
    void discard();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void dropJob();

    QString documentName_;
    std::vector<Page> pages_;
    std::unique_ptr<PrintOutput> output_;
    std::unique_ptr<QPrinter> screen_;
};

// Paints every page onto the output and ends the job.
void printPages(const std::vector<Page>& pages, PrintOutput& output);

} // namespace rt
