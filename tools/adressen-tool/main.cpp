// adressen-tool: the address file from scripts. See usage() below and the
// manual page.
//
// Exit codes: 0 done, 1 bad input (the command line or a file to import),
// 2 a file error (the address file, or a file written).

#include "data/adr.h"
#include "exchange/source.h"
#include "exchange/export.h"
#include "exchange/transfer.h"
#include "reports/labels.h"
#include "reports/progress.h"
#include "reports/reportbyname.h"
#include "runtime/files/keyed_file.h"
#include "runtime/report/report.h"
#include "runtime/startup/batch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using data::ADR;
namespace fs = std::filesystem;

constexpr int DONE = 0;
constexpr int BAD_INPUT = 1;
constexpr int FILE_ERROR = 2;

struct Failure {
    int exitCode;
    std::string message;
};

const char* const usageText =
    "Usage: adressen-tool [--file PATH] COMMAND ...\n"
    "\n"
    "Works on the address file ADRESSEN.db in the current folder, or on the one\n"
    "that PATH names (the file or its folder).\n"
    "\n"
    "Commands:\n"
    "  import FILE               adds the addresses of a CSV or vCard file\n"
    "      --skip-existing       leaves out addresses already in the file (same five fields)\n"
    "      --encoding NAME       UTF-8, UTF-8-BOM, Windows-1252 or ISO-8859-15 (else recognised)\n"
    "      --separator SEP       comma, semicolon or tab (else recognised)\n"
    "      --columns LIST        the fields of the columns in order, comma separated, of\n"
    "                            name, zusatz, strasse, plz, ort, vorname, nachname, -\n"
    "                            (the first row is then an address; add --header to skip it)\n"
    "  export --csv FILE         the whole file in name order as CSV (UTF-8, header row)\n"
    "  export --vcard FILE       ... as vCard 4.0\n"
    "  labels LAYOUT --pdf FILE  prints labels: LABELS39, LABEL412, LABELSLAND75, LABEL37B,\n"
    "  labels LAYOUT --printer NAME                  LABEL38S or LABEL410C\n"
    "  list --pdf FILE           prints the address list\n"
    "  list --printer NAME\n"
    "  --help                    shows this text\n"
    "\n"
    "Exit codes: 0 done, 1 bad input, 2 file error.\n";

struct Command {
    std::string name;
    std::vector<std::string> arguments;
    std::optional<std::string> file;
    std::optional<std::string> pdf;
    std::optional<std::string> printer;
    std::optional<std::string> csv;
    std::optional<std::string> vcard;
    std::optional<std::string> encoding;
    std::optional<std::string> separator;
    std::optional<std::string> columns;
    bool header = false;
    bool skipExisting = false;
    bool help = false;
};

// The options that take a value, and where it goes.
const std::pair<const char*, std::optional<std::string> Command::*> valueOptions[] = {
    {"--file", &Command::file},         {"--pdf", &Command::pdf},           {"--printer", &Command::printer},
    {"--csv", &Command::csv},           {"--vcard", &Command::vcard},       {"--encoding", &Command::encoding},
    {"--separator", &Command::separator}, {"--columns", &Command::columns},
};

Command parse(int argc, char** argv)
{
    Command command;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto valued = std::find_if(std::begin(valueOptions), std::end(valueOptions),
                                         [&argument](const auto& option) { return argument == option.first; });
        if (valued != std::end(valueOptions)) {
            if (i + 1 >= argc)
                throw Failure{BAD_INPUT, argument + " needs a value."};
            command.*(valued->second) = std::string(argv[++i]);
        } else if (argument == "--help" || argument == "-h") {
            command.help = true;
        } else if (argument == "--header") {
            command.header = true;
        } else if (argument == "--skip-existing") {
            command.skipExisting = true;
        } else if (argument.starts_with("-") && argument != "-") {
            throw Failure{BAD_INPUT, "Unknown option " + argument + ". adressen-tool --help lists the options."};
        } else if (command.name.empty()) {
            command.name = argument;
        } else {
            command.arguments.push_back(argument);
        }
    }
    return command;
}

// Paths from the command line, taken before the working folder changes.
std::string absolute(const std::string& path)
{
    return fs::absolute(path).lexically_normal().string();
}

// The address file's folder becomes the working folder: the file is always
// ADRESSEN.db in it.
void useAddressFile(const std::optional<std::string>& path)
{
    if (!path)
        return;
    fs::path file(*path);
    std::error_code error;
    fs::path folder = fs::is_directory(file, error) ? file : file.parent_path();
    if (!fs::is_directory(file, error) && file.filename() != rt::fileName(ADR))
        throw Failure{BAD_INPUT, "The address file is always named " + rt::fileName(ADR) + "; --file names it or its folder, not " +
                                     *path + "."};
    if (folder.empty())
        folder = ".";
    fs::current_path(folder, error);
    if (error)
        throw Failure{FILE_ERROR, "The folder " + folder.string() + " cannot be opened: " + error.message() + "."};
}

std::string where()
{
    std::error_code error;
    return (fs::current_path(error) / rt::fileName(ADR)).string();
}

std::string errorDescription()
{
    std::string text = rt::errorText();
    if (rt::errorCode() == rt::error::DRIVER_ERROR)
        text += " (" + rt::driverErrorText() + ")";
    return text;
}

void openAddressFile(bool createMissing)
{
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() == rt::error::FILE_NOT_FOUND && createMissing) {
        rt::createFile(ADR);
        // 5: another workstation has just made it; that one is opened.
        if (rt::errorCode() != rt::error::NONE && rt::errorCode() != rt::error::ACCESS_DENIED)
            throw Failure{FILE_ERROR, "The address file " + where() + " cannot be made: " + errorDescription() + "."};
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    }
    switch (rt::errorCode()) {
    case rt::error::NONE:
        return;
    case rt::error::FILE_NOT_FOUND:
        throw Failure{FILE_ERROR, "There is no address file " + where() + "."};
    case rt::error::INVALID_FILE:
        throw Failure{FILE_ERROR, where() + " is not an address file."};
    case rt::error::INVALID_KEY_FILE:
        throw Failure{FILE_ERROR, "The name key of " + where() +
                                      " is damaged. Start the program Adressen in its folder once: it rebuilds the key."};
    default:
        throw Failure{FILE_ERROR, "The address file " + where() + " cannot be opened: " + errorDescription() + "."};
    }
}

// A long run tells a terminal how far it has got on one line, rewritten in
// place and cleared at the end; scripts and pipes get nothing of it.
class ProgressLine {
public:
    static bool wanted(long total) { return total > 1000 && rt::standardErrorIsTerminal(); }

    void show(long done, long total)
    {
        total = std::max(total, done); // addresses added during the run
        // Once a percent: a terminal need not be written to for each address.
        const long percent = done * 100 / total;
        if (percent == shownPercent_)
            return;
        shownPercent_ = percent;
        const std::string line = std::to_string(done) + " of " + std::to_string(total) + " addresses";
        width_ = std::max(width_, line.size());
        std::cerr << "\r" << line << std::flush;
    }

    void clear()
    {
        if (width_ > 0)
            std::cerr << "\r" << std::string(width_, ' ') << "\r" << std::flush;
        width_ = 0;
        shownPercent_ = -1;
    }

private:
    long shownPercent_ = -1;
    size_t width_ = 0;
};

int importFile(const Command& command)
{
    if (command.arguments.size() != 1)
        throw Failure{BAD_INPUT, "import needs the name of one file to import."};
    const std::string path = command.arguments.front();
    exchange::SourceChoices choices;
    if (command.encoding) {
        choices.encoding = exchange::encodingByName(*command.encoding);
        if (!choices.encoding)
            throw Failure{BAD_INPUT, "Unknown encoding " + *command.encoding +
                                         ": UTF-8, UTF-8-BOM, Windows-1252 and ISO-8859-15 are known."};
    }
    if (command.separator) {
        const std::string& s = *command.separator;
        if (s == "," || s == "comma")
            choices.separator = ',';
        else if (s == ";" || s == "semicolon")
            choices.separator = ';';
        else if (s == "tab" || s == "\t")
            choices.separator = '\t';
        else
            throw Failure{BAD_INPUT, "Unknown separator " + s + ": comma, semicolon or tab."};
    }
    if (command.columns) {
        exchange::Mapping mapping;
        mapping.headerRow = command.header;
        std::string list = *command.columns + ",";
        for (size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
            const std::string name = list.substr(at, comma - at);
            const auto field = exchange::fieldByName(name);
            if (!field)
                throw Failure{BAD_INPUT, "Unknown column " + name +
                                             " in --columns: name, zusatz, strasse, plz, ort, vorname, nachname or -."};
            mapping.columns.push_back(*field);
        }
        choices.mapping = mapping;
    }

    exchange::Source source;
    try {
        source = exchange::readSource(exchange::readFileBytes(path), choices);
    } catch (const exchange::RefusedFile& refused) {
        throw Failure{BAD_INPUT, path + ": " + refused.message + " Nothing was imported."};
    }

    useAddressFile(command.file);
    openAddressFile(true);
    exchange::ImportOptions options;
    options.skipExisting = command.skipExisting;
    ProgressLine progress;
    if (ProgressLine::wanted(static_cast<long>(source.addresses.size())))
        options.progress = [&progress](long done, long total) {
            progress.show(done, total);
            return true;
        };
    const exchange::ImportResult result = exchange::importAddresses(source.addresses, options);
    progress.clear();
    rt::closeFile(ADR);
    if (result.failed)
        throw Failure{FILE_ERROR, result.message};

    std::string summary = exchange::counted(result.added, "address", "addresses") + " added to " + where();
    if (result.skipped > 0)
        summary += "; " + exchange::counted(result.skipped, "was", "were") + " already in the file";
    if (result.cut > 0)
        summary += "; " + exchange::counted(result.cut, "has", "have") + " a field cut to its width";
    if (source.nameless > 0)
        summary += "; " + exchange::counted(source.nameless, "entry", "entries") + " without a name left out";
    std::cout << summary << " (" << exchange::encodingName(source.encoding) << ")." << std::endl;
    return DONE;
}

int exportFile(const Command& command)
{
    if (command.csv.has_value() == command.vcard.has_value() || !command.arguments.empty())
        throw Failure{BAD_INPUT, "export needs either --csv FILE or --vcard FILE."};
    const std::string path = absolute(command.csv ? *command.csv : *command.vcard);
    useAddressFile(command.file);
    openAddressFile(false);
    std::vector<exchange::Address> addresses;
    const bool read = exchange::readAllAddresses(addresses);
    const std::string failure = read ? std::string() : errorDescription();
    rt::closeFile(ADR);
    if (!read)
        throw Failure{FILE_ERROR, "The addresses of " + where() + " cannot be read: " + failure + "."};
    const std::string text = exchange::exportText(addresses, command.csv ? exchange::Format::Csv : exchange::Format::Vcard);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw Failure{FILE_ERROR, "The file " + path + " cannot be written."};
    std::cout << exchange::counted(static_cast<long>(addresses.size()), "address", "addresses") << " exported to " << path << "."
              << std::endl;
    return DONE;
}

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
std::string pdfPath;
std::string printerName;
bool printerMissing = false;

rt::Task<> printMain()
{
    // Chosen as Print Setup chooses, so that the run prints as in the program.
    if (!pdfPath.empty()) {
        rt::printToPdfFile(pdfPath);
    } else if (!rt::printToPrinter(printerName)) {
        printerMissing = true;
        co_return;
    }
    co_await printRun();
}

int print(const Command& command, int argc, char** argv)
{
    const bool labels = command.name == "labels";
    if (labels) {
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
    if (command.pdf.has_value() == command.printer.has_value())
        throw Failure{BAD_INPUT, command.name + " needs either --pdf FILE or --printer NAME."};
    const std::string pdf = command.pdf ? absolute(*command.pdf) : std::string();

    useAddressFile(command.file);
    // Opened here, so that a missing or damaged file is told in words; the
    // run then finds it open.
    openAddressFile(false);
    if (rt::recordCount(ADR) == 0) {
        rt::closeFile(ADR);
        throw Failure{FILE_ERROR, "The address file " + where() + " holds no address: nothing was printed."};
    }
    if (command.pdf) {
        std::error_code error;
        // A file of an earlier run would look like this run's output.
        fs::remove(pdf, error);
        if (error)
            throw Failure{FILE_ERROR, "The file " + pdf + " cannot be replaced: " + error.message() + "."};
    }
    pdfPath = pdf;
    printerName = command.printer.value_or(std::string());
    // The run's progress window is on a screen nobody sees.
    ProgressLine progress;
    if (ProgressLine::wanted(rt::recordCount(ADR)))
        reports::watchRecordsRead([&progress](std::int32_t read, std::int32_t total) { progress.show(read, total); });
    // Where the job went is the run's result, as the other commands' are.
    rt::tellPrintNotices([&progress](const std::string& notice) {
        progress.clear();
        std::cout << notice << "." << std::endl;
    });
    const int exitCode = rt::runBatch(argc, argv, printMain);
    rt::tellPrintNotices({});
    reports::watchRecordsRead({});
    progress.clear();
    rt::closeFile(ADR);
    if (printerMissing)
        throw Failure{BAD_INPUT, "There is no printer named " + printerName + "."};
    if (exitCode != DONE)
        throw Failure{FILE_ERROR, "The run did not end well; the reason is written above."};
    if (command.pdf && !fs::exists(pdf))
        throw Failure{FILE_ERROR, "Nothing was written to " + pdf + "."};
    return DONE;
}

int runCommand(const Command& command, int argc, char** argv)
{
    if (command.help) {
        std::cout << usageText;
        return DONE;
    }
    if (command.name == "import")
        return importFile(command);
    if (command.name == "export")
        return exportFile(command);
    if (command.name == "labels" || command.name == "list")
        return print(command, argc, argv);
    if (command.name.empty())
        throw Failure{BAD_INPUT, "No command given. adressen-tool --help lists them."};
    throw Failure{BAD_INPUT, "Unknown command " + command.name + ". adressen-tool --help lists the commands."};
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return runCommand(parse(argc, argv), argc, argv);
    } catch (const Failure& failure) {
        std::cerr << "adressen-tool: " << failure.message << std::endl;
        return failure.exitCode;
    }
}
