// adressen-tool create: makes the address file, empty, where --file or the
// configuration says; on a server this is done once, by a role that may
// make tables, so that the program's own role needs only to read and
// write. A file that is there already is left as it is.

#include "tools/adressen-tool/command.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"

#include <iostream>

namespace tool {

int createAddressFile(const Command& command)
{
    useAddressFile(command.file);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    const bool there = rt::errorCode() == rt::error::NONE;
    if (there)
        rt::closeFile(data::ADR);
    openAddressFile(true);
    rt::closeFile(data::ADR);
    std::cout << (there ? "The address file " + where() + " is there already."
                        : "The address file " + where() + " is made.")
              << std::endl;
    return DONE;
}

} // namespace tool
