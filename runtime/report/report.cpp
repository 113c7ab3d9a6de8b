// Report instances: the layout fills pages one at a time, each full page is
// painted onto the job's document at once and dropped.

#include "runtime/report/report.h"
#include "runtime/files/blocking_calls.h"

#include "runtime/report/page_layout.h"
#include "runtime/report/page_painter.h"
#include "runtime/report/print_output.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/preview.h"
#include "runtime/threads/scheduler.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace rt {

namespace {
std::function<void(const Page&)>& pageObserver()
{
    static std::function<void(const Page&)> observer;
    return observer;
}

// How long a run prints before the rest of the program gets a turn.
constexpr auto BREATH = std::chrono::milliseconds(25);

QString documentNameOf(const ReportDefinition& definition)
{
    return QString::fromStdString(reportName(definition));
}
} // namespace

void observePages(std::function<void(const Page&)> observer)
{
    pageObserver() = std::move(observer);
}

class ReportImpl : public PageSink {
public:
    ReportImpl(const ReportDefinition& definition, std::vector<const FixedText*> variables)
        : definition_(definition), layout_(definition, std::move(variables), *this)
    {
    }

    void page(const Page& page) override
    {
        // Comes before the branch, so an observer sees previewed pages and the pages of a failed
        // job as well.
        if (pageObserver())
            pageObserver()(page);
        if (preview_) {
            previewPages_.push_back(page);
            return;
        }
        QPainter* painter = output_->nextPage();
        // Null means that the job has failed and PrintOutput has told the user; the layout may go
        // on, and its pages are dropped here.
        if (!painter)
            return;
        // Made once: nextPage() returns the same QPainter for the whole job.
        if (!painter_)
            painter_ = std::make_unique<PagePainter>(*painter, definition_.font);
        painter_->paint(page);
    }

    const ReportDefinition& definition_;
    PageLayout layout_;
    std::unique_ptr<PrintOutput> output_;
    std::unique_ptr<PagePainter> painter_;
    bool closed_ = false;
    bool labelSheet_ = false;
    bool labelByLabel_ = false;
    bool envelope_ = false;
    QStringList remarks_; // for the notice of where the job went
    bool preview_ = false;
    std::vector<Page> previewPages_;
    std::chrono::steady_clock::time_point lastBreath_ = std::chrono::steady_clock::now();
};

Report::Report(const ReportDefinition& definition, std::vector<const FixedText*> variables)
    : impl_(std::make_unique<ReportImpl>(definition, std::move(variables)))
{
}

Report::~Report() = default; // an open job is dropped with its output

void Report::open()
{
    if (impl_->output_ || impl_->closed_)
        return;
    impl_->output_ = std::make_unique<PrintOutput>(documentNameOf(impl_->definition_),
                                                   impl_->definition_.orientation);
    const Rect& paper = impl_->definition_.paper;
    if (paper.width != DEFAULT && paper.height != DEFAULT) {
        const Length width = Length::in(impl_->definition_.units, paper.width);
        const Length height = Length::in(impl_->definition_.units, paper.height);
        impl_->output_->usePaper(
            QPageSize(QSizeF(width.inMillimetres(), height.inMillimetres()), QPageSize::Millimeter));
    }
    const PrintSettings& settings = printSettings();
    const PrinterOffset offset = settings.offset(impl_->output_->printerKey());
    if (impl_->envelope_)
        feedEnvelope(settings.feed(impl_->output_->printerKey()), offset);
    else
        impl_->layout_.shift(offset.dx(), offset.dy());
    if (impl_->labelSheet_)
        impl_->layout_.startAt(settings.startLabel(impl_->definition_));
    impl_->preview_ = settings.preview();
    impl_->lastBreath_ = std::chrono::steady_clock::now();
}

void Report::feedEnvelope(const EnvelopeFeed& feed, PrinterOffset offset)
{
    const ReportDefinition& definition = impl_->definition_;
    const QSizeF envelope(Length::in(definition.units, definition.paper.width).inMillimetres(),
                          Length::in(definition.units, definition.paper.height).inMillimetres());
    const QSizeF paper = fedPaper(feed, envelope);
    impl_->output_->usePaper(QPageSize(paper, QPageSize::Millimeter));
    impl_->layout_.turnOnPaper(fedTurn(feed));
    // The offset is the printer's, along its paper: turned back onto the
    // envelope as it is laid out.
    const QTransform back = fedTransform(feed, envelope).inverted();
    const QPointF along = back.map(QPointF(offset.dx().inMillimetres(), offset.dy().inMillimetres())) -
                          back.map(QPointF(0, 0));
    impl_->layout_.shift(Length::millimetres(std::lround(along.x() * 1000)) / 1000,
                         Length::millimetres(std::lround(along.y() * 1000)) / 1000);
}

bool Report::isOpen() const
{
    return impl_->output_ && !impl_->closed_;
}

Report::PrintAwaiter Report::print(int band)
{
    // On a report that is not open the band is skipped without a word.
    if (!isOpen())
        return PrintAwaiter(false);
    impl_->layout_.print(band);
    const auto now = std::chrono::steady_clock::now();
    // With the last pause at 0 ms, prints at 10 and 24 ms go straight on; one at 26 ms pauses, and
    // the next 25 ms count from there.
    if (now - impl_->lastBreath_ < BREATH)
        return PrintAwaiter(false);
    impl_->lastBreath_ = now;
    return PrintAwaiter(true);
}

void Report::PrintAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    // A timer lets the event loop take input and paint before the thread
    // goes on; the scheduler then resumes it as the thread it is.
    const int thread = scheduler::currentThread();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [thread, waiting] { scheduler::resumeLater(thread, waiting); });
}

void Report::feedAsEnvelope()
{
    impl_->envelope_ = true;
}

void Report::useLabelSheet()
{
    // To be called before open(), which sets the start position from this.
    impl_->labelSheet_ = true;
}

void Report::useLabelByLabel()
{
    impl_->labelSheet_ = true;
    impl_->labelByLabel_ = true;
}

void Report::addToNotice(const std::string& remark)
{
    impl_->remarks_ << QString::fromStdString(remark);
}

void Report::close()
{
    if (!isOpen())
        return;
    beforeBlockingCall(); // the pages are written and the job sent
    impl_->closed_ = true;
    impl_->layout_.finish();
    if (!impl_->remarks_.isEmpty())
        impl_->output_->addToNotice(impl_->remarks_.join(QStringLiteral("; ")));
    const QString fitted = fittedLinesNotice(impl_->layout_.fitted());
    impl_->output_->addFittedToNotice(fitted);
    // Only paper a printer has taken uses up the sheet: not a PDF file of a
    // run, not a job that could not start or that the printer refused. A
    // label printed on its own into a PDF file saved whole counts, since
    // that file is how it gets onto the sheet.
    if (impl_->labelSheet_ && impl_->layout_.pagesDone() > 0) {
        const ReportDefinition* definition = &impl_->definition_;
        int band = 1;
        for (size_t index = 0; index < definition->bands.size(); ++index)
            if (definition->bands[index].kind == BandKind::Detail)
                band = static_cast<int>(index) + 1;
        const int next = impl_->layout_.nextFreeLabel(band);
        const bool labelByLabel = impl_->labelByLabel_;
        // The definition may be gone when the job is taken (after a
        // preview, or a question about the file): a copy goes with it.
        const auto kept = std::make_shared<const ReportDefinition>(*definition);
        impl_->output_->whenTaken(
            [kept, next, labelByLabel] {
                PrintSettings& settings = printSettings();
                if (labelByLabel)
                    settings.labelsUsed(*kept, next);
                else
                    settings.labelsPrinted(*kept, next);
                settings.save();
            },
            labelByLabel);
        // The sheet that one label at a time goes on.
        PrintSettings& settings = printSettings();
        if (settings.keepsLastSheet() && settings.lastSheet() != reportKey(*definition)) {
            settings.setLastSheet(*definition);
            settings.save();
        }
    }
    if (impl_->preview_) {
        if (impl_->previewPages_.empty()) {
            impl_->output_->finish(); // tells that there is nothing to print
            return;
        }
        auto* window = new PreviewWindow(documentNameOf(impl_->definition_), std::move(impl_->previewPages_),
                                         std::move(impl_->output_), fitted);
        window->show();
        window->raise();
        window->activateWindow();
        // Once more when the run has closed its progress window, which gives
        // the window it stood over the keys again.
        QMetaObject::invokeMethod(
            window,
            [window] {
                window->raise();
                window->activateWindow();
            },
            Qt::QueuedConnection);
        return;
    }
    impl_->output_->finish();
}

void Report::cancel()
{
    if (!isOpen())
        return;
    impl_->closed_ = true;
    impl_->previewPages_.clear();
    impl_->output_->drop();
    showPrintNotice(QStringLiteral("%1 cancelled: nothing printed").arg(documentNameOf(impl_->definition_)));
}

void Report::fail(const std::string& why)
{
    const QString name = documentNameOf(impl_->definition_);
    // Unlike cancel(), this tells the user even when no job was open, as when the failure comes
    // before open().
    if (isOpen()) {
        impl_->closed_ = true;
        impl_->previewPages_.clear();
        impl_->output_->drop();
    }
    showPrintProblem(QStringLiteral("%1 could not be printed: %2.").arg(name, QString::fromStdString(why)));
    showPrintNotice(QStringLiteral("%1: not printed").arg(name));
}

int Report::pagesPrinted() const
{
    return impl_->layout_.pagesDone();
}

FittedLines Report::fitted() const
{
    return impl_->layout_.fitted();
}

} // namespace rt
