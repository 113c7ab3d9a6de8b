#include "tools/adressen-tool/command.h"
#include "tools/adressen-tool/progress_line.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "reports/envelopes.h"
#include "reports/labels.h"
#include "reports/one_label.h"
#include "reports/progress.h"
#include "reports/reportbyname.h"
#include "reports/sheet_run.h"
#include "runtime/files/keyed_file.h"
#include "runtime/output/whole_file.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "runtime/startup/batch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>

namespace tool {

using data::ADR;

namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    rt::Task<> (*run)();
};
constexpr Layout layouts[] = {
    {"LABELS39", reports::LABELS39},   {"LABEL412", reports::LABEL412}, {"LABELSLAND75", reports::LABELSLAND75},
    {"LABEL37B", reports::LABEL37B},   {"LABEL38S", reports::LABEL38S}, {"LABEL410C", reports::LABEL410C},
};

// What the print procedure runs and where it prints; a procedure takes no
// arguments.
rt::Task<> (*printRun)() = nullptr;
bool onSheet = false;
std::string pdfPath;
std::string printerName;
bool printerMissing = false;

// labels --one: the address and the sheet of its label.
std::optional<data::AdrRecord> oneAddress;
std::optional<reports::LabelTarget> oneTarget;

rt::Task<> printOne()
{
    co_await reports::printOneLabel(*oneAddress, *oneTarget);
}

// The layout LABELS39 ... LABEL410C that a name gives, in any case; a
// Failure for another.
const rt::ReportDefinition& layoutNamed(const std::string& name)
{
    std::string wanted = name;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const reports::LabelLayout& layout : reports::labelLayouts())
        if (rt::reportKey(*layout.report) == wanted)
            return *layout.report;
    throw Failure{BAD_INPUT,
                  "Unknown layout " + name + ": LABELS39, LABEL412, LABELSLAND75, LABEL37B, LABEL38S or LABEL410C."};
}

// What labels --one prints on: the layout or --sheet given, else the sheet
// the program's last label run used.
reports::LabelTarget oneLabelTarget(const Command& command)
{
    if (command.sheet) {
        if (!command.arguments.empty())
            throw Failure{BAD_INPUT, "labels --sheet takes no layout."};
        chooseSheet(command);
        return reports::sheetTarget(reports::chosenSheet(), reports::chosenChoices());
    }
    if (command.arguments.size() > 1)
        throw Failure{BAD_INPUT, "labels --one takes one layout at most."};
    if (command.arguments.size() == 1)
        return reports::layoutTarget(layoutNamed(command.arguments.front()));
    if (std::optional<reports::LabelTarget> last = reports::lastUsedSheet())
        return std::move(*last);
    throw Failure{BAD_INPUT, "No label run has printed yet, so there is no sheet to go on: name a layout "
                             "(LABELS39 ...) or --sheet."};
}

// The first address of the choice named so, as the name key compares
// names (capitals and accents aside); nothing when there is none.
std::optional<data::AdrRecord> firstNamed(const std::string& name)
{
    ADR->clear();
    ADR->NAME = name;
    rt::setToKey(ADR.KEY_NAME);
    rt::readNext(ADR);
    if (rt::errorCode() != rt::error::NONE ||
        rt::compareByKey(ADR.KEY_NAME, ADR->NAME.clip(), rt::Text<40>(name).clip()) != 0)
        return std::nullopt;
    return *ADR;
}

rt::Task<> printMain()
{
    // Chosen as Print Setup chooses, so that the run prints as in the program.
    if (!pdfPath.empty()) {
        rt::printToPdfFile(pdfPath);
    } else if (!printerName.empty() && !rt::printToPrinter(printerName)) {
        printerMissing = true;
        co_return;
    }
    // Said, and printed all the same: the user may want the few letters.
    if (onSheet)
        if (const std::string warning = reports::chosenSheetWarning("--turned prints them along the labels' length.");
            !warning.empty())
            std::cerr << "adressen-tool: " << warning << std::endl;
    co_await printRun();
}

} // namespace

int print(const Command& command, int argc, char** argv)
{
    const bool labels = command.name == "labels";
    const bool envelopes = command.name == "envelopes";
    if (envelopes) {
        if (!command.arguments.empty())
            throw Failure{BAD_INPUT, "envelopes takes no argument but its options."};
        chooseEnvelope(command);
        printRun = reports::printChosenEnvelopes;
    } else if (labels && command.one) {
        oneTarget = oneLabelTarget(command);
        printRun = printOne;
    } else if (labels && command.sheet) {
        if (!command.arguments.empty())
            throw Failure{BAD_INPUT, "labels --sheet takes no layout."};
        chooseSheet(command);
        printRun = reports::printOnChosenSheet;
        onSheet = true;
    } else if (labels) {
        if (command.arguments.size() != 1)
            throw Failure{BAD_INPUT, "labels needs a layout: LABELS39, LABEL412, LABELSLAND75, LABEL37B, LABEL38S or LABEL410C."};
        std::string wanted = command.arguments.front();
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::toupper(c); });
        for (const Layout& layout : layouts)
            if (wanted == layout.name)
                printRun = layout.run;
        if (!printRun)
            throw Failure{BAD_INPUT, "Unknown layout " + command.arguments.front() +
                                         ": LABELS39, LABEL412, LABELSLAND75, LABEL37B, LABEL38S or LABEL410C."};
    } else {
        if (!command.arguments.empty())
            throw Failure{BAD_INPUT, "list takes no argument but --pdf FILE or --printer NAME."};
        printRun = reports::REPORTBYNAME;
    }
    if (command.pdf && command.printer)
        throw Failure{BAD_INPUT, command.name + " takes --pdf FILE or --printer NAME, not both."};
    // Envelopes go where Print Setup prints when neither is given.
    if (!envelopes && command.pdf.has_value() == command.printer.has_value())
        throw Failure{BAD_INPUT, command.name + " needs either --pdf FILE or --printer NAME."};
    const std::string pdf = command.pdf ? absolute(*command.pdf) : std::string();
    takeAddressChoice(command);

    useAddressFile(command.file);
    // Refused before anything is opened, the address file least of all.
    if (command.pdf)
        if (const std::string refusal = rt::outputRefusal(pdf, {where()}); !refusal.empty())
            throw Failure{BAD_INPUT, refusal + " Nothing was printed."};
    // Opened here, so that a missing or damaged file is told in words; the
    // run then finds it open. A run only reads it.
    openAddressFile(false, false);
    if (rt::recordCount(ADR) == 0) {
        rt::closeFile(ADR);
        throw Failure{FILE_ERROR, "The address file " + where() + " holds no address: nothing was printed."};
    }
    const long chosen = choice::takeForThisThread();
    if (command.one)
        oneAddress = firstNamed(*command.one);
    choice::releaseForThisThread();
    if (command.one && !oneAddress) {
        rt::closeFile(ADR);
        throw Failure{BAD_INPUT, "No address " + std::string(choice::current().all() ? "" : "of the choice ") +
                                     "is named " + *command.one + " in " + where() + ": nothing was printed."};
    }
    if (chosen == 0) {
        rt::closeFile(ADR);
        throw Failure{FILE_ERROR, "No address of " + where() + " is of " + choice::describe(choice::current()) +
                                      ": nothing was printed."};
    }
    // A script's runs leave the sheet that the program's Print Label uses.
    rt::printSettings().keepLastSheet(false);
    pdfPath = pdf;
    printerName = command.printer.value_or(std::string());
    // The run's progress window is on a screen nobody sees.
    ProgressLine progress;
    if (ProgressLine::wanted(chosen))
        reports::watchRecordsRead([&progress](std::int32_t read, std::int32_t total) { progress.show(read, total); });
    // Where the job went is the run's result, as the other commands' are.
    rt::tellPrintNotices([&progress](const std::string& notice) {
        progress.clear();
        std::cout << notice << "." << std::endl;
    });
    // A job not printed or a file not saved ends the run with its reason.
    std::string problems;
    rt::tellPrintProblems([&progress, &problems](const std::string& problem) {
        progress.clear();
        problems += (problems.empty() ? "" : " ") + problem;
    });
    const int exitCode = rt::runBatch(argc, argv, printMain);
    rt::tellPrintNotices({});
    rt::tellPrintProblems({});
    reports::watchRecordsRead({});
    progress.clear();
    rt::closeFile(ADR);
    if (printerMissing)
        throw Failure{BAD_INPUT, "There is no printer named " + printerName + "."};
    if (!problems.empty())
        throw Failure{FILE_ERROR, problems};
    if (exitCode != DONE)
        throw Failure{FILE_ERROR, "The run did not end well; the reason is written above."};
    if (command.pdf && !fs::exists(pdf))
        throw Failure{FILE_ERROR, "Nothing was written to " + pdf + "."};
    return DONE;
}

} // namespace tool
