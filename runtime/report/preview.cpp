/*
 * Shows a job's pages in a window of their own and holds the job's output until the user decides.
 * The constructor takes over pages and output, sets up a screen printer with the job's paper and
 * builds the view with its buttons and keys; the view asks for the pages through paintRequested.
 * The state that matters is output_: print() moves it out and sends the pages through
 * printPages(), dropJob() destroys it, and whichever comes first leaves it null, so that later
 * calls do nothing. Page and zoom changes end in showWhereItStands(), which refreshes both labels.
 */
#include "runtime/report/preview.h"

#include "runtime/report/page_painter.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_output.h"
#include "runtime/windows/window_impl.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rt {

namespace {

// A button of the preview's own, not the default: Enter stays for Print.
QPushButton* addButton(QHBoxLayout& row, const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default from the start, and a focused one would then take
    // Enter for itself.
    button->setAutoDefault(false);
    row.addWidget(button);
    return button;
}

// Keys that do what the button does, wherever the focus is in the window.
void addKeys(QPushButton& button, std::initializer_list<QKeySequence> keys)
{
    QStringList named;
    for (const QKeySequence& key : keys) {
        // The shortcut belongs to the button's window, so the button must have its parent before
        // this is called.
        auto* shortcut = new QShortcut(key, button.window());
        QObject::connect(shortcut, &QShortcut::activated, &button, &QPushButton::click);
        named.push_back(key.toString(QKeySequence::NativeText));
    }
    button.setToolTip(named.join(QStringLiteral(", ")));
}

} // namespace

// Ends early when nextPage() gives no painter, and then does not call finish(), as the job has
// already failed. An empty list of pages still reaches finish(), which reports that there was
// nothing to print.
void printPages(const std::vector<Page>& pages, PrintOutput& output)
{
    std::unique_ptr<PagePainter> painter;
    for (const Page& page : pages) {
        QPainter* onPage = output.nextPage();
        if (!onPage)
            return; // the user has been told
        // The output has no painter before its first page. The same one serves the later pages, so
        // one PagePainter, with its measured widths, does for the whole job, in the first page's
        // font.
        if (!painter)
            painter = std::make_unique<PagePainter>(*onPage, *page.font);
        painter->paint(page);
    }
    output.finish();
}

// Output must not be null: its page size is read here. Pages may be empty.
PreviewWindow::PreviewWindow(const QString& documentName, std::vector<Page> pages,
                             std::unique_ptr<PrintOutput> output, const QString& fitted)
    : QDialog(applicationFrame() ? applicationFrame()->top.data() : nullptr, Qt::Window),
      documentName_(documentName), pages_(std::move(pages)), output_(std::move(output)),
      screen_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Copied before the pointers are changed, while the first page's pointer still leads to the
    // caller's font. From then on every page points into this window, so pages_ must not outlive
    // it.
    if (!pages_.empty() && pages_.front().font)
        font_ = *pages_.front().font;
    for (Page& page : pages_)
        page.font = &font_;
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Preview: %1").arg(documentName));
    setAttribute(Qt::WA_DeleteOnClose);
    // The paper of the job, positions from its edge.
    screen_->setFullPage(true);
    screen_->setPageSize(output_->pageSize());
    // The first page's orientation holds for the whole preview; without pages it is portrait.
    screen_->setPageOrientation(!pages_.empty() && pages_.front().orientation == Orientation::Landscape
                                    ? QPageLayout::Landscape
                                    : QPageLayout::Portrait);
    screen_->setPageMargins(QMarginsF(), QPageLayout::Millimeter);

    auto* view = new QPrintPreviewWidget(screen_.get(), this);
    view->setObjectName(QStringLiteral("PreviewPages"));
    view->setAccessibleName(QStringLiteral("Pages of %1").arg(documentName));
    // Runs each time the view needs its pages anew, so it must leave pages_ as they are. The page
    // painter is made afresh each time because it refers to the QPainter of this one call.
    connect(view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        std::unique_ptr<PagePainter> pagePainter;
        for (size_t number = 0; number < pages_.size(); ++number) {
            // The printer stands on its first page from the start, so a new one is begun only
            // between pages: three pages call this twice.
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
    // The clicks are connected directly, not through the box's accepted and rejected signals. The
    // accept role still makes Print the default button once the box is shown.
    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::print);
    connect(discardButton, &QPushButton::clicked, this, &PreviewWindow::discard);

    // Must be set before the connections below, which pass it to connect() as their receiver.
    view_ = view;
    auto* zoomRow = new QHBoxLayout;
    QPushButton* fitWidth = addButton(*zoomRow, QStringLiteral("Fit &Width"), QStringLiteral("PreviewFitWidth"), this);
    QPushButton* fitPage = addButton(*zoomRow, QStringLiteral("Fit P&age"), QStringLiteral("PreviewFitPage"), this);
    QPushButton* zoomIn = addButton(*zoomRow, QStringLiteral("Zoom &In"), QStringLiteral("PreviewZoomIn"), this);
    QPushButton* zoomOut = addButton(*zoomRow, QStringLiteral("Zoom &Out"), QStringLiteral("PreviewZoomOut"), this);
    zoomShown_ = new QLabel(this);
    zoomShown_->setObjectName(QStringLiteral("PreviewZoom"));
    zoomRow->addWidget(zoomShown_);
    zoomRow->addStretch();
    // Applies the change to the view first and reads the scale afterwards, so that the label shows
    // the new zoom.
    const auto zoom = [this](QPushButton* button, auto change) {
        connect(button, &QPushButton::clicked, view_, [this, change] {
            change(*view_);
            showWhereItStands();
        });
    };
    zoom(fitWidth, [](QPrintPreviewWidget& pages) { pages.fitToWidth(); });
    zoom(fitPage, [](QPrintPreviewWidget& pages) { pages.fitInView(); });
    zoom(zoomIn, [](QPrintPreviewWidget& pages) { pages.zoomIn(); });
    zoom(zoomOut, [](QPrintPreviewWidget& pages) { pages.zoomOut(); });
    // On many keyboards plus shares a key with the equals sign, so Ctrl with that key zooms in
    // without Shift too.
    addKeys(*zoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addKeys(*zoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)});

    auto* pageRow = new QHBoxLayout;
    QPushButton* first = addButton(*pageRow, QStringLiteral("&First"), QStringLiteral("PreviewFirstPage"), this);
    QPushButton* previous =
        addButton(*pageRow, QStringLiteral("Pre&vious"), QStringLiteral("PreviewPreviousPage"), this);
    QPushButton* next = addButton(*pageRow, QStringLiteral("&Next"), QStringLiteral("PreviewNextPage"), this);
    QPushButton* last = addButton(*pageRow, QStringLiteral("&Last"), QStringLiteral("PreviewLastPage"), this);
    pageShown_ = new QLabel(this);
    pageShown_->setObjectName(QStringLiteral("PreviewPageNumber"));
    pageRow->addWidget(pageShown_);
    pageRow->addStretch();
    pageRow->addWidget(buttons);
    connect(first, &QPushButton::clicked, view, [this] { showPage(1); });
    // Going back from page 1 asks for page 0, which showPage() brings back to 1; the buttons
    // therefore need no disabling at either end.
    connect(previous, &QPushButton::clicked, view, [this, view] { showPage(view->currentPage() - 1); });
    connect(next, &QPushButton::clicked, view, [this, view] { showPage(view->currentPage() + 1); });
    connect(last, &QPushButton::clicked, view, [this, view] { showPage(view->pageCount()); });
    addKeys(*first, {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    addKeys(*previous, {QKeySequence(Qt::Key_PageUp)});
    addKeys(*next, {QKeySequence(Qt::Key_PageDown)});
    addKeys(*last, {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    // The view can also change by itself, without these buttons; the labels follow then too.
    connect(view, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::showWhereItStands);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(zoomRow);
    if (!fitted.isEmpty()) {
        // What the marks on the pages mean, in their colours.
        const auto marked = [](const QColor& colour, const QString& what) {
            // Both values go in with one call to arg(), so that a percent sign within the text is
            // not taken for a place marker. The text is escaped because the label shows rich text.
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
    // The stretch gives the pages all the spare height; the rows keep their own.
    layout->addWidget(view, 1);
    layout->addLayout(pageRow);
    resize(720, 860);
    keepOnScreen(*this);
}

int PreviewWindow::currentPage() const
{
    return view_->currentPage();
}

int PreviewWindow::zoomPercent() const
{
    // Rounded, not truncated: a factor of 0.668 shows as 67.
    return static_cast<int>(std::lround(view_->zoomFactor() * 100));
}

void PreviewWindow::showPage(int number)
{
    // std::clamp needs its lower bound not above its upper one, so a view without pages is left
    // alone. With 8 pages, 0 becomes 1 and 9 becomes 8.
    if (view_->pageCount() > 0)
        view_->setCurrentPage(std::clamp(number, 1, view_->pageCount()));
    showWhereItStands();
}

void PreviewWindow::showWhereItStands()
{
    const QString page = QStringLiteral("Page %1 of %2").arg(currentPage()).arg(view_->pageCount());
    pageShown_->setText(page);
    pageShown_->setAccessibleName(page);
    const QString zoom = QStringLiteral("%1 %").arg(zoomPercent());
    zoomShown_->setText(zoom);
    zoomShown_->setAccessibleName(QStringLiteral("Zoom %1").arg(zoom));
}

// Defined here and not in the header, where PrintOutput and QPrinter are only declared and a
// unique_ptr could not delete them.
PreviewWindow::~PreviewWindow() = default; // a job still held is dropped with it

// Called from both closeEvent() and reject(), and QDialog's own close handling calls reject() in
// turn. The test lets the notice appear once, and not at all after print() has taken the output.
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
    // Taken out of the member before any painting, so that a second click or a close finds no job
    // left to send or drop. The output ends with this function; a question it may still have open
    // holds what it needs by itself.
    const std::unique_ptr<PrintOutput> output = std::move(output_);
    printPages(pages_, *output);
    accept();
}

void PreviewWindow::discard()
{
    reject();
}

} // namespace rt
