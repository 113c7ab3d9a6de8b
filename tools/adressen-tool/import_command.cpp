/*
 * Adds the addresses of one CSV or vCard file to the address file and prints a one-sentence
 * summary on standard output. The command's options become the choices of an address stream; once
 * the stream has accepted the source, the address file is opened and the import pulls addresses
 * out of the stream one at a time through a callback. That callback also gathers the counts that
 * the summary reports. Input that cannot be used ends in a Failure before the address file is
 * opened.
 */
#include "tools/adressen-tool/command.h"
#include "tools/adressen-tool/progress_line.h"

#include "data/adr.h"
#include "exchange/source.h"
#include "exchange/stream.h"
#include "exchange/transfer.h"
#include "runtime/files/keyed_file.h"
#include "runtime/text/counted.h"

#include <iostream>
#include <optional>

namespace tool {

using data::ADR;

int importFile(const Command& command)
{
    if (command.arguments.size() != 1)
        throw Failure{BAD_INPUT, "import needs the name of one file to import."};
    // Choices left unset here are for the stream to recognise from the file itself.
    const std::string path = command.arguments.front();
    exchange::SourceChoices choices;
    if (command.encoding) {
        choices.encoding = exchange::encodingByName(*command.encoding);
        if (!choices.encoding)
            throw Failure{BAD_INPUT, "Unknown encoding " + *command.encoding +
                                         ": UTF-8, UTF-8-BOM, Windows-1252, ISO-8859-15, UTF-16LE and UTF-16BE are known."};
    }
    if (command.separator)
        choices.separator = separatorNamed(*command.separator);
    // The --header option is read only together with --columns: it tells whether the first row is
    // skipped or taken as an address.
    if (command.columns) {
        exchange::Mapping mapping;
        mapping.headerRow = command.header;
        // The added comma lets the loop end the last name as it ends the others. "plz,ort" becomes
        // "plz,ort,": the commas at 3 and 7 give "plz" and "ort", and the search from 8 finds
        // nothing and stops.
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

    // On a terminal a whole pass first, which keeps nothing, so that the
    // progress knows the total; a script's import reads the file once.
    std::optional<exchange::AddressStream> stream;
    // Without a terminal the total stays 0, which also keeps the progress line below switched off.
    const bool shown = rt::standardErrorIsTerminal();
    long total = 0;
    try {
        // The optional lets the stream be built inside the try, where a refusal is caught, and
        // still be there for the import after it.
        stream.emplace(path, choices);
        if (shown)
            total = exchange::countAddresses(*stream).addresses;
    } catch (const exchange::RefusedFile& refused) {
        throw Failure{BAD_INPUT, path + ": " + refused.message + " Nothing was imported."};
    }
    const exchange::Source& source = stream->source();
    // Names only, without a word, is never what a user meant.
    if (!source.addressColumns && !command.columns)
        throw Failure{BAD_INPUT, path + ": no column of the street, the postal code or the city is recognised; "
                                        "the headings not recognised are " + exchange::listed(source.leftOut) +
                                     ". Give the fields of the columns with --columns. Nothing was imported."};

    // The address file comes into play only now, so the refusals above can truthfully say that
    // nothing was imported.
    useAddressFile(command.file);
    openAddressFile(true);
    exchange::ImportOptions options;
    options.skipExisting = command.skipExisting;
    options.leaveOutWithoutAddress = !command.keepIncomplete;
    ProgressLine progress;
    // The callback holds a reference to progress, which is therefore declared before the import
    // and outlives it.
    if (ProgressLine::wanted(total))
        options.progress = [&progress](long done, long all) {
            progress.show(done, all);
            return true;
        };
    long lostZeros = 0;
    exchange::LeftOutCount leftOut;
    // Returning false tells the import that the source has ended. The counts are taken after next
    // has filled the address, so the call that finds the end adds nothing to them.
    const exchange::ImportResult result = exchange::importAddresses(
        [&stream, &source, &lostZeros, &leftOut](exchange::Address& address) {
            if (!stream->next(address))
                return false;
            lostZeros += exchange::lostLeadingZero(source, address) ? 1 : 0;
            leftOut.add(stream->leftOut());
            return true;
        },
        total, options);
    const long nameless = stream->nameless();
    // The progress line goes first, or the message or summary would be written onto its remains.
    progress.clear();
    // Closed before the result is looked at, so that a failed import leaves through the same close
    // as a good one.
    rt::closeFile(ADR);
    // A refusal is blamed on the source, with its path and exit code 1; other failures give their
    // message alone and exit code 2.
    if (result.failed)
        throw Failure{result.refused ? BAD_INPUT : FILE_ERROR, result.refused ? path + ": " + result.message : result.message};

    std::string summary = rt::counted(result.added, "address", "addresses") + " added to " + where();
    if (result.skipped > 0)
        summary += "; " + rt::counted(result.skipped, "was", "were") + " already in the file";
    if (result.cut > 0)
        summary += "; " + rt::counted(result.cut, "has", "have") + " a field cut to its width";
    if (result.withoutAddress > 0)
        summary += "; " + std::to_string(result.withoutAddress) +
                   " without street, postal code or city left out (--keep-incomplete imports them)";
    if (nameless > 0)
        summary += "; " + rt::counted(nameless, "entry", "entries") + " with neither name nor address left out";
    if (leftOut.values() > 0)
        summary += "; " + rt::counted(leftOut.values(), "value", "values") +
                   " left out for want of room: " + leftOut.listed();
    if (lostZeros > 0)
        summary += "; " + rt::counted(lostZeros, "postal code has", "postal codes have") +
                   " four digits where the file's others have five (a leading zero lost?)";
    if (!source.leftOut.empty())
        summary += "; columns not imported: " + exchange::listed(source.leftOut);
    std::cout << summary << " (" << exchange::encodingName(source.encoding) << ")." << std::endl;
    return DONE;
}

} // namespace tool
