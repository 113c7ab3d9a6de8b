#include "tools/adressen-tool/command.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"

#include <filesystem>

namespace tool {

using data::ADR;
namespace fs = std::filesystem;

// Paths from the command line, taken before the working folder changes.
std::string absolute(const std::string& path)
{
    return fs::absolute(path).lexically_normal().string();
}

// --file names the address file itself, under any name, a folder that
// holds ADRESSEN.db, or a PostgreSQL server's location; without it, the
// configuration's location or ADRESSEN.db in the current folder.
void useAddressFile(const std::optional<std::string>& path)
{
    useAddressFile(path, ADR, "--file");
}

void useAddressFile(const std::optional<std::string>& path, const rt::FileDeclaration& ADR, const char* option)
{
    if (!path)
        return;
    // A server's location, as a URI or key/value string, is taken as it is.
    if (rt::isServerLocation(*path)) {
        rt::setDiskPath(ADR, *path);
        return;
    }
    const fs::path named = fs::absolute(*path).lexically_normal();
    std::error_code error;
    const fs::file_type type = fs::status(named, error).type();
    fs::path file = named;
    if (type == fs::file_type::directory) {
        // The file's own name on disk, also where the configuration names
        // a server: the folder is what was asked for.
        file = named / (ADR.name + ".db");
    } else if (type == fs::file_type::not_found) {
        // A file still to be made by an import; its folder must be there.
        if (!fs::is_directory(named.parent_path(), error))
            throw Failure{FILE_ERROR, option + (" " + *path) + " names neither an address file nor a folder: there is no folder " +
                                          named.parent_path().string() + "."};
    } else if (type != fs::file_type::regular) {
        throw Failure{BAD_INPUT, option + (" " + *path) + " names neither an address file nor a folder."};
    }
    rt::setDiskPath(ADR, file.string());
}

char separatorNamed(const std::string& name)
{
    if (name == "," || name == "comma")
        return ',';
    if (name == ";" || name == "semicolon")
        return ';';
    if (name == "tab" || name == "\t")
        return '\t';
    throw Failure{BAD_INPUT, "Unknown separator " + name + ": comma, semicolon or tab."};
}

std::string where()
{
    return where(ADR);
}

std::string where(const rt::FileDeclaration& ADR)
{
    if (rt::isServerLocation(rt::fileName(ADR)))
        return rt::fileName(ADR); // where the server is, without a password
    std::error_code error;
    return fs::absolute(rt::fileName(ADR), error).lexically_normal().string();
}

std::string errorDescription()
{
    std::string text = rt::errorText();
    if (rt::errorCode() == rt::error::DRIVER_ERROR)
        text += " (" + rt::driverErrorText() + ")";
    return text;
}

void openAddressFile(bool createMissing, bool toWrite)
{
    openAddressFile(ADR, createMissing, toWrite);
}

void openAddressFile(const rt::FileDeclaration& ADR, bool createMissing, bool toWrite)
{
    rt::openFile(ADR, toWrite ? rt::access::SHARED_READ_WRITE : rt::access::SHARED_READ);
    if (rt::errorCode() == rt::error::FILE_NOT_FOUND && createMissing) {
        rt::createFile(ADR);
        // 5: another workstation has just made it; that one is opened.
        if (rt::errorCode() != rt::error::NONE && rt::errorCode() != rt::error::ACCESS_DENIED)
            throw Failure{FILE_ERROR, "The address file " + where(ADR) + " cannot be made: " + errorDescription() + "."};
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    }
    switch (rt::errorCode()) {
    case rt::error::NONE:
        return;
    case rt::error::FILE_NOT_FOUND:
        throw Failure{FILE_ERROR, "There is no address file " + where(ADR) + "."};
    case rt::error::INVALID_FILE:
        throw Failure{FILE_ERROR, where(ADR) + " is not an address file."};
    case rt::error::INVALID_KEY_FILE:
        throw Failure{FILE_ERROR, "The name key of " + where(ADR) +
                                      " is damaged. Start the program Adressen in its folder once: it rebuilds the key."};
    default:
        throw Failure{FILE_ERROR, "The address file " + where(ADR) + " cannot be opened: " + errorDescription() + "."};
    }
}

} // namespace tool
