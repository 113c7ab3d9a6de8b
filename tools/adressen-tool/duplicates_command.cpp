// duplicates: the groups of addresses that are probably one person or
// firm, as the program's duplicates window finds them, printed or written
// as CSV.

#include "tools/adressen-tool/command.h"
#include "tools/adressen-tool/progress_line.h"

#include "data/adr.h"
#include "duplicates/file_search.h"
#include "exchange/csv.h"
#include "runtime/files/keyed_file.h"
#include "runtime/output/whole_file.h"
#include "runtime/startup/batch.h"

#include <iostream>
#include <optional>

namespace tool {

using data::ADR;

namespace {

// The fields that are there, one after the other: "Hans Mueller, 2. Stock,
// Hauptstraße 5, 80331 München".
std::string oneLine(const duplicates::Address& address)
{
    std::string line;
    for (const std::string* part : {&address.name, &address.zusatz, &address.strasse}) {
        if (part->empty())
            continue;
        line += (line.empty() ? "" : ", ") + *part;
    }
    std::string place = address.plz;
    if (!address.ort.empty())
        place += (place.empty() ? "" : " ") + address.ort;
    if (!place.empty())
        line += (line.empty() ? "" : ", ") + place;
    return line;
}

std::string csvOf(const std::vector<duplicates::Group>& groups)
{
    std::string text;
    exchange::appendCsvRow(text, {"Gruppe", "Name", "Zusatz", "Strasse", "PLZ", "Ort"}, ';');
    for (size_t group = 0; group < groups.size(); ++group)
        for (const duplicates::Member& member : groups[group].members) {
            const duplicates::Address& a = member.address;
            exchange::appendCsvRow(text, {std::to_string(group + 1), a.name, a.zusatz, a.strasse, a.plz, a.ort}, ';');
        }
    return text;
}

// The search runs on a procedure thread, as in the program's window, so
// that its reads share their read transactions.
struct Found {
    std::vector<duplicates::Group> groups;
    long searched = 0;
    bool failed = false;
    std::string failure;
};
Found found;

rt::Task<> searchMain()
{
    duplicates::FileSearch search;
    ProgressLine progress;
    const bool shown = ProgressLine::wanted(search.total());
    while (search.step()) {
        if (shown)
            progress.show(search.done(), search.total());
    }
    progress.clear();
    found.failed = search.failed();
    if (found.failed)
        found.failure = errorDescription();
    found.groups = search.groups();
    found.searched = search.searched();
    co_return;
}

} // namespace

int findDuplicates(const Command& command, int argc, char** argv)
{
    if (!command.arguments.empty() || command.vcard || command.pdf || command.printer)
        throw Failure{BAD_INPUT, "duplicates takes no argument but --csv FILE."};
    const std::string csv = command.csv ? absolute(*command.csv) : std::string();
    useAddressFile(command.file);
    // Refused before anything is opened, the address file least of all.
    if (command.csv) {
        if (const std::string refusal = rt::outputRefusal(csv, {where()}); !refusal.empty())
            throw Failure{BAD_INPUT, refusal + " Nothing was written."};
    }
    openAddressFile(false, false); // the search only reads
    // Made before the search, so that a file that cannot be made is told at once.
    std::optional<rt::WholeFile> out;
    if (command.csv) {
        out.emplace(csv);
        if (!out->open({where()})) {
            rt::closeFile(ADR);
            throw Failure{FILE_ERROR, out->error() + " Nothing was written."};
        }
    }

    const int exitCode = rt::runBatch(argc, argv, searchMain);
    rt::closeFile(ADR);
    if (found.failed)
        throw Failure{FILE_ERROR, "The addresses of " + where() + " cannot be read: " + found.failure + "."};
    if (exitCode != DONE)
        throw Failure{FILE_ERROR, "The search did not end well; the reason is written above."};
    const std::vector<duplicates::Group>& groups = found.groups;

    if (out) {
        if (!out->write(csvOf(groups)) || !out->commit())
            throw Failure{FILE_ERROR, out->error() + " Nothing was written."};
        std::cout << duplicates::summaryOf(groups, found.searched) << " Written to " << out->target() << "."
                  << std::endl;
        return DONE;
    }
    for (size_t group = 0; group < groups.size(); ++group) {
        std::cout << "Group " << group + 1 << "\n";
        for (const duplicates::Member& member : groups[group].members)
            std::cout << "  " << oneLine(member.address) << "\n";
    }
    std::cout << duplicates::summaryOf(groups, found.searched) << std::endl;
    return DONE;
}

} // namespace tool
