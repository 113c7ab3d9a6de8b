// The stream reads a file twice over its start and once through: a pass
// over all its bytes for the encoding (and whether it is text at all),
// then its first rows or cards for the separator, the columns and the
// postal codes, then the addresses one at a time as they are asked for.

#include "exchange/stream.h"

#include "exchange/csv.h"
#include "exchange/text_input.h"
#include "exchange/vcard.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace exchange {

namespace {

// The rows or cards read to recognise a file, and shown as its start.
constexpr size_t SAMPLE_RECORDS = 1000;

// Line ends count as blank too, so a file of nothing but empty lines is refused as empty.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the file is a text at all, and its encoding when none is chosen.
Encoding recogniseBytes(ByteFile& file, const SourceChoices& choices)
{
    const std::string start = file.read(0, TextInput::PIECE);
    const Encoding marked = detectEncoding(start.substr(0, 3));
    const bool utf16 = isUtf16(choices.encoding.value_or(marked));
    EncodingGuess guess;
    bool text = false;
    size_t controls = 0;
    // The loop runs to the end of the file even once text is found, because a zero byte may come
    // late and the guess takes in every piece. A chosen encoding leaves the guess unfed and
    // unused.
    for (long long offset = 0; offset < file.size(); offset += TextInput::PIECE) {
        const std::string piece = offset == 0 ? start : file.read(offset, TextInput::PIECE);
        if (!choices.encoding)
            guess.add(piece);
        if (utf16) {
            // Its zero bytes are half its letters; the text is looked at once decoded.
            const size_t mark = offset == 0 ? markLength(piece, choices.encoding.value_or(marked)) : 0;
            // In UTF-16 a space is a blank byte beside a zero byte, so zero is among the bytes
            // passed over. The explicit length 5 keeps that zero in the string, which would
            // otherwise end before it.
            text = text || piece.find_first_not_of(std::string(" \t\r\n\0", 5), mark) != std::string::npos;
            continue;
        }
        for (size_t at = offset == 0 ? markLength(piece, Encoding::Utf8) : 0; at < piece.size(); ++at) {
            const auto b = static_cast<unsigned char>(piece[at]);
            if (b == 0)
                throw RefusedFile{"The file is not a text file (CSV or vCard): it holds binary data."};
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
                ++controls;
            text = text || !blank(piece[at]);
        }
    }
    if (!text)
        throw RefusedFile{"The file is empty: there are no addresses in it."};
    // More than one control character in a hundred bytes is too many: a file of 10,000 bytes
    // passes with 100 of them and is refused with 101. UTF-16 files skip the count, so it stays 0
    // for them.
    if (controls * 100 > static_cast<size_t>(file.size()))
        throw RefusedFile{"The file is not a text file (CSV or vCard): it holds binary data."};
    return choices.encoding ? *choices.encoding : guess.result();
}

// Only codes made wholly of digits vote, and a tie is a no: three of five digits against one of
// four gives true, one against one gives false, and so does a sample without such codes.
bool fiveDigitCodes(const std::vector<Address>& addresses)
{
    long fives = 0;
    long fours = 0;
    for (const auto& address : addresses) {
        const bool digits = !address.plz.empty() &&
                            address.plz.find_first_not_of("0123456789") == std::string::npos;
        fives += digits && address.plz.size() == 5 ? 1 : 0;
        fours += digits && address.plz.size() == 4 ? 1 : 0;
    }
    return fives > fours;
}

} // namespace

// The state behind a stream. `recognise` fills `source` once; `start` then builds the input and
// exactly one of `csv` and `vcard` on it, which is how the other methods tell the two formats
// apart.
struct AddressStream::Reader {
    // Shared, because recognition opens short-lived inputs of its own over the same file.
    std::shared_ptr<ByteFile> file;
    Source source;
    std::unique_ptr<TextInput> input;
    std::optional<CsvReader> csv;
    std::optional<VcardReader> vcard;
    std::vector<std::string> row;
    std::vector<size_t> leftOutColumns; // of the last row
    // Counted since the last `start`, or carried on from a mark; `source.nameless` holds the count
    // of the sample alone.
    long nameless = 0;
    long index = 0; // of the next address

    // Puts the stream before its first address. It relies on the format, encoding, separator and
    // mapping already being in `source`, and reads the file from its beginning with a new input,
    // so it serves recognition and `rewind` alike.
    void start()
    {
        // A UTF-16 file is read as UTF-8 text; other vCards decode each
        // value by its own CHARSET or the file's encoding.
        const bool bytesAsTheyAre = source.format == Format::Vcard && !isUtf16(source.encoding);
        input = std::make_unique<TextInput>(file, bytesAsTheyAre ? std::nullopt : std::optional(source.encoding));
        csv.reset();
        vcard.reset();
        if (source.format == Format::Vcard) {
            // A UTF-16 file reaches the reader already turned into UTF-8, so the reader is told
            // UTF-8; given the file's own encoding, it would decode the values a second time.
            vcard.emplace(*input, isUtf16(source.encoding) ? Encoding::Utf8 : source.encoding);
        } else {
            csv.emplace(*input, source.separator);
            // Takes the heading row off the input, which would otherwise be handed on as the first
            // address.
            if (source.mapping.headerRow)
                csv->next(row);
        }
        nameless = 0;
        index = 0;
    }

    // The next record as an address, which may hold nothing.
    bool record(Address& address)
    {
        if (vcard)
            return vcard->next(address);
        if (!csv->next(row))
            return false;
        // Cleared for each row, so that `leftOut` names the columns of one row and does not gather
        // those of the rows before.
        leftOutColumns.clear();
        address = addressOf(row, source.mapping, &leftOutColumns);
        return true;
    }

    // A column by its heading, or by its number in a file without headings.
    std::string columnName(size_t column) const
    {
        // With a heading row, the first sampled row holds the headings. A row may be longer than
        // it, and a heading may be empty; both fall back to the number, counted from 1, so index 2
        // becomes "column 3".
        if (source.mapping.headerRow && !source.rows.empty() && column < source.rows.front().size()) {
            std::string heading = oneLine(source.rows.front()[column]);
            if (!heading.empty())
                return heading;
        }
        return "column " + std::to_string(column + 1);
    }

    std::vector<std::string> leftOut() const
    {
        if (vcard)
            return vcard->leftOut();
        std::vector<std::string> names;
        for (const size_t column : leftOutColumns)
            names.push_back(columnName(column));
        return names;
    }

    // Records equal to an empty Address are counted and passed over in the loop, so one call may
    // read many records. `index` moves on only for an address handed on.
    bool next(Address& address)
    {
        while (record(address)) {
            if (address == Address{}) {
                ++nameless;
                continue;
            }
            ++index;
            return true;
        }
        return false;
    }

    void recognise(const SourceChoices& choices);
    void recogniseCsv(const SourceChoices& choices, const std::string& startText);
};

// The steps build on one another: the encoding is needed to decode the start, the decoded start
// tells the format, and for CSV the separator and mapping must be known before `start` can read
// addresses.
void AddressStream::Reader::recognise(const SourceChoices& choices)
{
    source.encoding = recogniseBytes(*file, choices);
    std::string startText;
    {
        TextInput text(file, source.encoding);
        for (int c; startText.size() < TextInput::PIECE && (c = text.get()) >= 0;)
            startText.push_back(static_cast<char>(c));
    }
    source.format = isVcard(startText) ? Format::Vcard : Format::Csv;
    if (source.format == Format::Csv)
        recogniseCsv(choices, startText);
    start();
    // The start of the file as it will be imported; a file with no
    // address at all is refused before anything is imported.
    Address address;
    bool any = false;
    // The size is tested before `next`, so a full sample takes no further address. Empty records
    // do not fill the sample: a file that begins with many of them is read on until an address is
    // found or the file ends.
    while (source.addresses.size() < SAMPLE_RECORDS && next(address)) {
        source.addresses.push_back(address);
        any = true;
    }
    if (!any)
        throw RefusedFile{source.format == Format::Vcard ? "The vCard file holds no card with a name or an address."
                                                         : "The file holds no address."};
    source.nameless = nameless;
    source.fiveDigitCodes = fiveDigitCodes(source.addresses);
    // The sample has moved the stream on; without this second start its addresses would be missing
    // from the import.
    start();
}

void AddressStream::Reader::recogniseCsv(const SourceChoices& choices, const std::string& startText)
{
    // The separator from whole lines only.
    std::string_view lines = startText;
    // A start as long as a whole piece may break off inside a line, whose missing separators could
    // mislead the detection, so it is cut after its last line end. With no line end in it, all of
    // it is used.
    if (startText.size() >= TextInput::PIECE)
        if (const auto end = lines.find_last_of("\r\n"); end != std::string_view::npos)
            lines = lines.substr(0, end + 1);
    const char detected = detectSeparator(lines);
    // The user's choice comes first, then the one detected; 0 means none was found, and a comma
    // stands in.
    source.separator = choices.separator ? *choices.separator : detected == 0 ? ',' : detected;
    {
        TextInput text(file, source.encoding);
        CsvReader reader(text, source.separator);
        std::vector<std::string> cells;
        while (source.rows.size() < SAMPLE_RECORDS && reader.next(cells))
            source.rows.push_back(cells);
    }
    source.mapping = choices.mapping ? *choices.mapping : guessMapping(source.rows);
    // One column without a heading of ours is prose, a list or a program's
    // own format, not a table of addresses.
    if (detected == 0 && !choices.separator && !source.mapping.headerRow)
        throw RefusedFile{"The file is neither CSV nor vCard: no line has a comma, semicolon or tab "
                          "between fields, and it does not begin with BEGIN:VCARD."};
    if (!mapsName(source.mapping))
        refuseWithoutName();
    source.addressColumns = mapsAddress(source.mapping);
    if (source.mapping.headerRow && !source.rows.empty()) {
        const auto& headings = source.rows.front();
        for (size_t column = 0; column < headings.size(); ++column) {
            // The mapping may have fewer columns than there are headings; the columns beyond its
            // end count as not imported. With three mapped columns and five headings, the last two
            // are listed unless blank.
            const bool used = column < source.mapping.columns.size() && source.mapping.columns[column] != Field::None;
            const std::string heading = oneLine(headings[column]);
            if (!used && !heading.empty())
                source.leftOut.push_back(heading);
        }
    }
}

AddressStream::AddressStream(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}

AddressStream::AddressStream(const std::string& path, const SourceChoices& choices)
{
    auto reader = std::make_unique<Reader>();
    reader->file = ByteFile::open(path);
    reader->recognise(choices);
    // Stored only after recognition: a refusal leaves by exception, and the local pointer frees
    // the reader.
    reader_ = std::move(reader);
}

AddressStream AddressStream::ofBytes(std::string bytes, const SourceChoices& choices)
{
    auto reader = std::make_unique<Reader>();
    reader->file = ByteFile::ofBytes(std::move(bytes));
    reader->recognise(choices);
    return AddressStream(std::move(reader));
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Reader. A stream moved from has no reader and may only be assigned to or destroyed.
AddressStream::AddressStream(AddressStream&&) noexcept = default;
AddressStream& AddressStream::operator=(AddressStream&&) noexcept = default;
AddressStream::~AddressStream() = default;

// The reference points into the Reader, so it outlasts a move of the stream but not its
// destruction or an assignment to it.
const Source& AddressStream::source() const
{
    return reader_->source;
}

bool AddressStream::next(Address& address)
{
    return reader_->next(address);
}

std::vector<std::string> AddressStream::leftOut() const
{
    return reader_->leftOut();
}

long AddressStream::nameless() const
{
    return reader_->nameless;
}

long long AddressStream::bytesRead() const
{
    return reader_->input->bytesRead();
}

long long AddressStream::bytesTotal() const
{
    return reader_->input->size();
}

void AddressStream::rewind()
{
    reader_->start();
}

// The input's position alone does not tell the line or the counts, so they are taken along. Mark
// only between two calls of `next`.
AddressStream::Mark AddressStream::mark() const
{
    const Reader& r = *reader_;
    const TextInput::Position at = r.input->position();
    return {at.piece, at.pending, at.at, r.csv ? r.csv->line() : r.vcard->line(), r.nameless, r.index};
}

// For marks of a stream over the same file with the same choices. For CSV, `leftOut` still answers
// for the row read before the seek until `next` is called.
void AddressStream::seek(const Mark& mark)
{
    Reader& r = *reader_;
    r.input->seek({mark.piece, mark.pending, mark.at});
    if (r.csv)
        r.csv->setLine(mark.line);
    else
        r.vcard->setLine(mark.line);
    r.nameless = mark.nameless;
    r.index = mark.index;
}

StreamCounts countAddresses(AddressStream& stream)
{
    StreamCounts counts;
    Address address;
    while (stream.next(address)) {
        ++counts.addresses;
        counts.lostZeros += lostLeadingZero(stream.source(), address) ? 1 : 0;
    }
    // Must come before the rewind, which sets the count back to 0.
    counts.nameless = stream.nameless();
    stream.rewind();
    return counts;
}

// Where codes have five digits, "1067" is reported, while "106A" and "10670" are not.
bool lostLeadingZero(const Source& source, const Address& address)
{
    if (!source.fiveDigitCodes || address.plz.size() != 4)
        return false;
    return address.plz.find_first_not_of("0123456789") == std::string::npos;
}

// Call once for each address, even with no columns. "Company", "Company", "Fax" add one address
// and three values, two of them under "Company". The linear search over a vector keeps the columns
// in the order first met.
void LeftOutCount::add(const std::vector<std::string>& columns)
{
    addresses_ += columns.empty() ? 0 : 1;
    for (const auto& column : columns) {
        auto at = std::find_if(byColumn_.begin(), byColumn_.end(), [&column](const auto& c) { return c.first == column; });
        if (at == byColumn_.end())
            byColumn_.push_back({column, 1});
        else
            ++at->second;
        ++values_;
    }
}

std::string LeftOutCount::listed() const
{
    std::string list;
    for (const auto& [column, count] : byColumn_)
        list += (list.empty() ? "" : ", ") + std::to_string(count) + " of \"" + column + "\"";
    return list;
}

std::string leftOutMark(const std::vector<std::string>& columns)
{
    std::string mark;
    // A column with several values is named once. The search includes the quotes, so "Street" is
    // still added after "Business Street".
    for (const auto& column : columns)
        if (mark.find("\"" + column + "\"") == std::string::npos)
            mark += (mark.empty() ? "left out: \"" : ", \"") + column + "\"";
    return mark;
}

// Unlike `leftOutMark`, this keeps repeated headings.
std::string listed(const std::vector<std::string>& headings)
{
    if (headings.empty())
        return "none";
    std::string list;
    for (const auto& heading : headings)
        list += (list.empty() ? "\"" : ", \"") + heading + "\"";
    return list;
}

} // namespace exchange
