#include "tools/adressen-tool/command.h"

#include "data/adr.h"
#include "exchange/export.h"
#include "exchange/transfer.h"
#include "runtime/files/keyed_file.h"

#include <fstream>
#include <iostream>

namespace tool {

using data::ADR;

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

} // namespace tool
