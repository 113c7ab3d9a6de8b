// A label run of the 3 × 9 layout to PDF on 1,000, 10,000 and 100,000
// records, as the Report menu starts it, the same on a sheet of the label
// catalogue on 10,000, the landscape layout on 10,000 whose lines fit, on
// the same with long cities set smaller, and on those long cities with
// lines wide enough to hold them, beside a bare QPainter loop that
// draws the same four lines per label onto QPdfWriter pages and nothing
// else; envelopes of DL on 10,000; and the address list on 1,000 and
// 10,000. Counters: labels, envelopes or blocks per second and the peak
// memory of the run.

#include "bench/support/offscreen_runs.h"
#include "bench/support/resident_memory.h"
#include "choice/current_choice.h"
#include "data/adr.h"
#include "definitions/label_reports.h"
#include "definitions/progress_windows.h"
#include "reports/envelopes.h"
#include "reports/label_lines.h"
#include "reports/labels.h"
#include "reports/reportbyname.h"
#include "reports/sheet_run.h"
#include "reports/straight_run.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/program.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path workFolder()
{
    return bench_support::reportFolder("report_bench");
}

std::string numbered(const char* field, int number)
{
    return field + std::to_string(1000000 + number).substr(1);
}

// Fills the record buffer with one address of a file.
using Filling = void (*)(int number);

void numberedAddress(int number)
{
    data::ADR->NAME = numbered("Name ", number);
    data::ADR->ZUSATZ = numbered("c/o Zusatz ", number);
    data::ADR->STRASSE = numbered("Strasse ", number);
    data::ADR->PLZ = std::to_string(10000 + number % 90000);
    data::ADR->ORT = numbered("Ort ", number);
}

// Addresses whose lines all fit the landscape layout's 16 characters...
void shortCityAddress(int number)
{
    data::ADR->NAME = numbered("Name ", number);
    data::ADR->ZUSATZ = numbered("c/o ", number);
    data::ADR->STRASSE = numbered("Strasse ", number);
    data::ADR->PLZ = std::to_string(10000 + number % 90000);
    data::ADR->ORT = "Ort " + std::to_string(number % 10000);
}

// ... and the same with a city so long that every label's last line is
// set smaller (to 70 %), whole.
void longCityAddress(int number)
{
    shortCityAddress(number);
    data::ADR->ORT = "Villingen-Schw " + std::to_string(number % 10000);
}

// The address file with this many records of a kind, made once per size.
void addressFileOf(int records, Filling fill = numberedAddress, const std::string& kind = "numbered")
{
    static std::map<std::string, bool> made;
    const fs::path folder = workFolder() / (kind + "-" + std::to_string(records));
    fs::create_directories(folder);
    fs::current_path(folder);
    if (made[folder.string()])
        return;
    made[folder.string()] = true;
    rt::createFile(data::ADR);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    rt::beginTransaction(data::ADR);
    for (int number = 1; number <= records; ++number) {
        fill(number);
        rt::addRecord(data::ADR);
    }
    rt::commitTransaction(data::ADR);
    rt::closeFile(data::ADR);
}

using bench_support::peakMemory;
using bench_support::resetPeakMemory;

void removePdfs()
{
    bench_support::removePdfs(workFolder());
}

// A whole run of a report procedure on the file of the benchmark's size,
// as the menu starts it; the PDFs it writes are removed between runs.
void runOf(benchmark::State& state, rt::Procedure procedure, const char* perSecond, long printed = 0,
           Filling fill = numberedAddress, const std::string& kind = "numbered")
{
    const int records = static_cast<int>(state.range(0));
    addressFileOf(records, fill, kind);
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        rt::run(procedure);
        peak = std::max(peak, peakMemory());
        state.PauseTiming();
        removePdfs();
        state.ResumeTiming();
    }
    state.counters[perSecond] =
        benchmark::Counter(static_cast<double>(printed > 0 ? printed : records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_memory_MB"] = peak / (1024 * 1024);
}

void LABELS39(benchmark::State& state)
{
    runOf(state, reports::LABELS39, "labels_per_second");
}

// The landscape layout over addresses whose lines all fit, and over the
// same addresses with long cities, whose last lines are all set smaller:
// the second costs at most a tenth more.
void LandscapeLinesThatFit(benchmark::State& state)
{
    runOf(state, reports::LABELSLAND75, "labels_per_second", 0, shortCityAddress, "short-cities");
}

void LandscapeLinesSetSmaller(benchmark::State& state)
{
    runOf(state, reports::LABELSLAND75, "labels_per_second", 0, longCityAddress, "long-cities");
}

// The long cities again, on the landscape layout with lines so wide that
// they all fit: the same characters drawn, nothing set smaller, so that
// what fitting itself costs shows apart from what the longer texts cost.
rt::Task<> landscapeWithRoomyLines()
{
    static const rt::ReportDefinition roomy = [] {
        rt::ReportDefinition report = defs::LABELSLAND75_REPORT;
        for (rt::ReportControl& control : report.bands.front().controls) {
            control.picture = 40;
            control.at.width = 80;
        }
        return report;
    }();
    rt::Text<40> ORT;
    std::vector<const rt::FixedText*> lines = {&data::ADR->NAME, &data::ADR->ZUSATZ, &data::ADR->STRASSE, &ORT};
    co_await reports::straightRun(defs::LABELSLAND75_PROGRESSWINDOW, roomy, std::move(lines),
                                  [&ORT] { reports::cityFirst(ORT); });
}

void LandscapeLongLinesThatFit(benchmark::State& state)
{
    runOf(state, landscapeWithRoomyLines, "labels_per_second", 0, longCityAddress, "long-cities");
}

// The same run on a sheet of the label catalogue (3 × 7 labels of
// 63.5 × 38.1 mm, the lines fitted to their width), to compare with the
// 3 × 9 run of the same benchmark run.
void LabelsOnCatalogueSheet(benchmark::State& state)
{
    const rt::Sheet* sheet = rt::catalogue().find("Avery L7160");
    if (!sheet) {
        state.SkipWithError("the label catalogue is not installed");
        return;
    }
    reports::chooseSheet(*sheet, {});
    runOf(state, reports::printOnChosenSheet, "labels_per_second");
}

// A tenth of the file chosen by postal code (10000 to 18999): its labels
// per second, to compare with those of LABELS39 on a file that holds only
// as many addresses.
void ChosenTenth(benchmark::State& state)
{
    long chosen = 0;
    for (long number = 1; number <= state.range(0); ++number)
        chosen += number % 90000 < 9000;
    choice::choose({"10000", "18999", "", "", ""});
    runOf(state, reports::LABELS39, "labels_per_second", chosen);
    choice::choose({});
    state.counters["chosen"] = static_cast<double>(chosen);
}

// Envelopes of DL, one a page with a sender's line above the address, on
// the same file as the 3 × 9 run: envelopes per second against that run's
// labels per second in the same benchmark run.
void EnvelopesDL(benchmark::State& state)
{
    const std::optional<rt::Envelope> dl = rt::findEnvelope(rt::envelopes({}), "DL");
    reports::chooseEnvelopeRun({*dl, {11, true}, "Verein e.V., Postfach 1, 01001 Dresden"});
    runOf(state, reports::printChosenEnvelopes, "envelopes_per_second");
}

void BareQPainterLoop(benchmark::State& state)
{
    const int labels = static_cast<int>(state.range(0));
    workFolder();
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QFile file(QString::fromStdString((workFolder() / "bare.pdf").string()));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        QFont font("Times New Roman");
        font.setPointSize(10);
        painter.setFont(font);
        const double mm = writer.resolution() / 25.4;
        const double ascent = painter.fontMetrics().ascent();
        for (int number = 1; number <= labels; ++number) {
            const int slot = (number - 1) % 27;
            if (slot == 0 && number > 1)
                writer.newPage();
            const double x = (slot % 3) * 65 * mm + 4 * mm;
            const double y = (slot / 3) * 31 * mm + ascent;
            painter.drawText(QPointF(x, y + 3 * mm), QString::fromStdString(numbered("Name ", number)));
            painter.drawText(QPointF(x, y + 9 * mm), QString::fromStdString(numbered("c/o Zusatz ", number)));
            painter.drawText(QPointF(x, y + 15 * mm), QString::fromStdString(numbered("Strasse ", number)));
            painter.drawText(QPointF(x, y + 21 * mm),
                             QString::fromStdString(std::to_string(10000 + number % 90000) + " " +
                                                    numbered("Ort ", number)));
        }
        painter.end();
        file.close();
        peak = std::max(peak, peakMemory());
    }
    state.counters["labels_per_second"] =
        benchmark::Counter(static_cast<double>(labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_memory_MB"] = peak / (1024 * 1024);
}

// The address list: batches of 25 on its progress window's timer, which
// fires every hundredth of a second, so the timer sets its pace.
void REPORTBYNAME(benchmark::State& state)
{
    runOf(state, reports::REPORTBYNAME, "blocks_per_second");
}

BENCHMARK(REPORTBYNAME)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(LABELS39)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EnvelopesDL)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LandscapeLinesThatFit)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LandscapeLinesSetSmaller)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LandscapeLongLinesThatFit)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ChosenTenth)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LabelsOnCatalogueSheet)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareQPainterLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int code = bench_support::runOffscreen(argc, argv);
    rt::closeFile(data::ADR);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(workFolder(), ignored);
    return code;
}
