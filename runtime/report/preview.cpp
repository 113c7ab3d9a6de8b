#include "runtime/report/preview.h"

#include "runtime/report/page_painter.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_output.h"
#include "runtime/windows/window_impl.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt {

void printPages(const std::vector<Page>& pages, PrintOutput& output)
{
    std::unique_ptr<PagePainter> painter;
    for (const Page& page : pages) {
        QPainter* onPage = output.nextPage();
        if (!onPage)
            return; // the user has been told
        if (!painter)
            painter = std::make_unique<PagePainter>(*onPage, *page.font);
        painter->paint(page);
    }
    output.finish();
}

PreviewWindow::PreviewWindow(const QString& documentName, std::vector<Page> pages,
                             std::unique_ptr<PrintOutput> output, const QString& fitted)
    : QDialog(applicationFrame() ? applicationFrame()->top.data() : nullptr, Qt::Window),
      documentName_(documentName), pages_(std::move(pages)), output_(std::move(output)),
      screen_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Preview: %1").arg(documentName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The paper of the job, positions from its edge.
    screen_->setFullPage(true);
    screen_->setPageSize(output_->pageSize());
    screen_->setPageOrientation(!pages_.empty() && pages_.front().orientation == Orientation::Landscape
                                    ? QPageLayout::Landscape
                                    : QPageLayout::Portrait);
    screen_->setPageMargins(QMarginsF(), QPageLayout::Millimeter);

    auto* view = new QPrintPreviewWidget(screen_.get(), this);
    view->setObjectName(QStringLiteral("PreviewPages"));
    view->setAccessibleName(QStringLiteral("Pages of %1").arg(documentName));
    connect(view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        std::unique_ptr<PagePainter> pagePainter;
        for (size_t number = 0; number < pages_.size(); ++number) {
            if (number > 0)
                printer->newPage();
            if (!pagePainter) {
                pagePainter = std::make_unique<PagePainter>(painter, *pages_[number].font);
                pagePainter->markFittedLines();
            }
            pagePainter->paint(pages_[number]);
        }
    });
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* printButton = buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::AcceptRole);
    printButton->setObjectName(QStringLiteral("PreviewPrint"));
    QPushButton* discardButton = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::RejectRole);
    discardButton->setObjectName(QStringLiteral("PreviewDiscard"));
    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::print);
    connect(discardButton, &QPushButton::clicked, this, &PreviewWindow::discard);

    auto* layout = new QVBoxLayout(this);
    if (!fitted.isEmpty()) {
        // What the marks on the pages mean, in their colours.
        const auto marked = [](const QColor& colour, const QString& what) {
            return QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span>")
                .arg(colour.name(), what.toHtmlEscaped());
        };
        auto* legend = new QLabel(QStringLiteral("%1. Marked: %2 %3")
                                      .arg(fitted.toHtmlEscaped(),
                                           marked(PagePainter::SET_SMALLER_MARK, QStringLiteral("set smaller to fit")),
                                           marked(PagePainter::CUT_MARK, QStringLiteral("cut"))),
                                  this);
        legend->setObjectName(QStringLiteral("PreviewFitted"));
        legend->setTextFormat(Qt::RichText);
        legend->setAccessibleName(fitted);
        layout->addWidget(legend);
    }
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
    resize(720, 860);
}

PreviewWindow::~PreviewWindow() = default; // a job still held is dropped with it

void PreviewWindow::dropJob()
{
    if (!output_)
        return;
    output_.reset();
    showPrintNotice(QStringLiteral("%1 discarded in the preview: nothing printed").arg(documentName_));
}

// Escape and the close box as Discard.
void PreviewWindow::closeEvent(QCloseEvent* event)
{
    dropJob();
    QDialog::closeEvent(event);
}

void PreviewWindow::reject()
{
    dropJob();
    QDialog::reject();
}

void PreviewWindow::print()
{
    if (!output_)
        return;
    const std::unique_ptr<PrintOutput> output = std::move(output_);
    printPages(pages_, *output);
    accept();
}

void PreviewWindow::discard()
{
    reject();
}

} // namespace rt
