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

} // namespace tool
