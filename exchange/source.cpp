#include "exchange/source.h"

#include "exchange/stream.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace exchange {

std::string readFileBytes(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw RefusedFile{"The file " + path + " does not exist or is not a file."};
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > static_cast<std::uintmax_t>(MAX_FILE_BYTES))
        throw RefusedFile{"The file " + path + " is larger than 64 MB: it is not an address file."};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RefusedFile{"The file " + path + " cannot be read."};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw RefusedFile{"The file " + path + " cannot be read."};
    return bytes;
}

Source readSource(std::string_view bytes, const SourceChoices& choices)
{
    AddressStream stream = AddressStream::ofBytes(std::string(bytes), choices);
    Source source = stream.source();
    source.addresses.clear();
    Address address;
    while (stream.next(address))
        source.addresses.push_back(address);
    source.nameless = stream.nameless();
    return source;
}

} // namespace exchange
