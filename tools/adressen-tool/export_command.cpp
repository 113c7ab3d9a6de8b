/*
 * Writes the chosen addresses of the address file to one CSV or vCard file. Options and output
 * path are checked before the address file is opened; the addresses then go piece by piece into
 * the output, which is committed only when reading and writing have both succeeded.
 */
#include "tools/adressen-tool/command.h"

#include "choice/current_choice.h"
#include "data/adr.h"
#include "exchange/export.h"
#include "exchange/transfer.h"
#include "runtime/files/keyed_file.h"
#include "runtime/output/whole_file.h"
#include "runtime/text/counted.h"

#include <iostream>

namespace tool {

using data::ADR;

int exportFile(const Command& command)
{
    // Equal means both options are given or neither is; exactly one must be.
    if (command.csv.has_value() == command.vcard.has_value() || !command.arguments.empty())
        throw Failure{BAD_INPUT, "export needs either --csv FILE or --vcard FILE."};
    if (command.vcard && (command.separator || command.byteOrderMark))
        throw Failure{BAD_INPUT, "--separator and --bom are for a CSV export."};
    exchange::ExportOptions options;
    options.format = command.csv ? exchange::Format::Csv : exchange::Format::Vcard;
    if (command.separator)
        options.separator = separatorNamed(*command.separator);
    options.byteOrderMark = command.byteOrderMark;
    const std::string path = absolute(command.csv ? *command.csv : *command.vcard);
    takeAddressChoice(command);
    // Has to come before where(), which names the file set here, so that the output is compared
    // with the right address file.
    useAddressFile(command.file);
    // Refused before anything is opened, the address file least of all.
    if (const std::string refusal = rt::outputRefusal(path, {where()}); !refusal.empty())
        throw Failure{BAD_INPUT, refusal + " Nothing was exported."};
    openAddressFile(false, false);

    rt::WholeFile out(path);
    if (!out.open({where()})) {
        rt::closeFile(ADR);
        throw Failure{FILE_ERROR, out.error() + " Nothing was exported."};
    }
    choice::takeForThisThread(); // the chosen addresses only
    const exchange::ExportResult result =
        exchange::exportAddresses(options, [&out](std::string_view piece) { return out.write(piece); });
    // The description is taken from the file services' current error, so it is fetched before
    // closeFile, another of their calls, can change it.
    const std::string failure = result.readFailed ? errorDescription() : std::string();
    rt::closeFile(ADR);
    if (result.readFailed)
        throw Failure{FILE_ERROR, "The addresses of " + where() + " cannot be read: " + failure + ". Nothing was exported."};
    // After a failed write the commit is not even tried, since || stops at the first true side.
    if (result.writeFailed || !out.commit())
        throw Failure{FILE_ERROR, out.error() + " Nothing was exported."};
    std::cout << rt::counted(result.exported, "address", "addresses") << " exported to " << path;
    if (!choice::current().all())
        std::cout << " (" << choice::describe(choice::current()) << ")";
    std::cout << "." << std::endl;
    return DONE;
}

} // namespace tool
