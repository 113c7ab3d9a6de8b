#include "exchange/source.h"

#include "exchange/vcard.h"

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
    std::string_view content = bytes;
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw RefusedFile{"The file is empty: there are no addresses in it."};
    if (looksBinary(bytes))
        throw RefusedFile{"The file is not a text file (CSV or vCard): it holds binary data."};
    Source source;
    source.encoding = choices.encoding ? *choices.encoding : detectEncoding(bytes);
    if (isVcard(bytes)) {
        source.format = Format::Vcard;
        source.addresses = readVcards(bytes, source.encoding, &source.nameless);
        if (source.addresses.empty())
            throw RefusedFile{"The vCard file holds no card with a name."};
        return source;
    }
    const std::string text = toUtf8(bytes, source.encoding);
    source.separator = choices.separator ? *choices.separator : detectSeparator(text);
    source.rows = readCsv(text, source.separator == 0 ? ',' : source.separator);
    source.mapping = choices.mapping ? *choices.mapping : guessMapping(source.rows);
    // One column without a heading of ours is prose, a list or a program's
    // own format, not a table of addresses.
    if (source.separator == 0 && !choices.separator && !source.mapping.headerRow)
        throw RefusedFile{"The file is neither CSV nor vCard: no line has a comma, semicolon or tab "
                          "between fields, and it does not begin with BEGIN:VCARD."};
    if (source.separator == 0)
        source.separator = ',';
    source.addresses = applyMapping(source.rows, source.mapping, &source.nameless);
    if (source.addresses.empty())
        throw RefusedFile{"The file holds no address with a name."};
    return source;
}

} // namespace exchange
