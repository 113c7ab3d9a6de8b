/*
 * Turns vCard text into addresses and an address into vCard text. For reading, next() pulls
 * logical lines until a card ends: logicalLine joins folded lines, parse splits each into a name,
 * parameters and a UTF-8 value, components splits the structured values, and addressOfCard fits
 * what was gathered into the fields of an Address. The input position, the line count and the
 * left-out list carry on from one call to the next, so cards come strictly in file order. Writing
 * goes the other way: appendVcard escapes the fields, joins them and folds the result.
 */
#include "exchange/vcard.h"

#include "exchange/address_lines.h"
#include "exchange/mapping.h"
#include "exchange/text_input.h"

#include <cctype>
#include <optional>

namespace exchange {

namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The result is a view into `text` and must not outlive it; text that is all blanks gives an empty
// view.
std::string_view trimmedStart(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Whether the head of a property (name and parameters, upper case) asks
// for quoted-printable.
bool quotedPrintableHead(std::string_view head)
{
    // Each parameter is put in upper case here, so logicalLine can pass the head just as it stands
    // in the file. The last parameter has no semicolon after it: `next` is then npos, which takes
    // the rest and ends the loop.
    for (size_t semicolon = head.find(';'); semicolon != std::string_view::npos;) {
        const size_t next = head.find(';', semicolon + 1);
        const std::string parameter =
            upper(head.substr(semicolon + 1, next == std::string_view::npos ? next : next - semicolon - 1));
        if (parameter == "QUOTED-PRINTABLE" || parameter == "ENCODING=QUOTED-PRINTABLE")
            return true;
        semicolon = next;
    }
    return false;
}

// Takes both cases of A to F; -1 tells the caller that the character is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "=C3=A4" becomes the two bytes C3 A4, which are not yet text: parse converts them afterwards. An
// equals sign without two hex digits after it is kept as it stands.
std::string quotedPrintable(std::string_view value)
{
    std::string bytes;
    for (size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '=' && at + 2 < value.size() && hexValue(value[at + 1]) >= 0 && hexValue(value[at + 2]) >= 0) {
            bytes.push_back(static_cast<char>(hexValue(value[at + 1]) * 16 + hexValue(value[at + 2])));
            at += 2;
        } else {
            bytes.push_back(value[at]);
        }
    }
    return bytes;
}

// The escapes have to stay in the value because only components can still tell an escaped
// semicolon, which is text, from one that separates.
struct Property {
    std::string name; // upper case, without a group
    std::vector<std::string> parameters; // upper case, as "TYPE=HOME" or "QUOTED-PRINTABLE"
    std::string value; // UTF-8, escapes still in
};

// Gives nothing for a line without a colon outside quotes; next() passes over such a line and
// reads on.
std::optional<Property> parse(std::string_view line, Encoding fileEncoding)
{
    // The colon that ends the name and parameters is not inside quotes.
    size_t colon = std::string_view::npos;
    bool quoted = false;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '"')
            quoted = !quoted;
        else if (line[at] == ':' && !quoted) {
            colon = at;
            break;
        }
    }
    if (colon == std::string_view::npos)
        return std::nullopt;
    Property property;
    std::string_view head = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    size_t semicolon = head.find(';');
    std::string name = upper(head.substr(0, semicolon));
    // Drops the group, so "ITEM1.ADR" is handled as "ADR".
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name = name.substr(dot + 1);
    property.name = name;
    std::optional<Encoding> charset;
    bool qp = false;
    while (semicolon != std::string_view::npos) {
        const size_t next = head.find(';', semicolon + 1);
        std::string parameter = upper(head.substr(semicolon + 1, next == std::string_view::npos ? next : next - semicolon - 1));
        if (parameter == "QUOTED-PRINTABLE" || parameter == "ENCODING=QUOTED-PRINTABLE")
            qp = true;
        if (parameter.starts_with("CHARSET="))
            charset = encodingByName(parameter.substr(8));
        property.parameters.push_back(std::move(parameter));
        semicolon = next;
    }
    // The quoted-printable bytes are decoded before the conversion to UTF-8, since it is those
    // bytes that are in the property's character set.
    const std::string bytes = qp ? quotedPrintable(value) : std::string(value);
    // Quoted-printable bytes named by no CHARSET are whatever the exporting
    // phone used: read as UTF-8 when they are that, else as Windows-1252.
    // A value has no byte order mark of its own; the text of a UTF-16 file
    // is UTF-8 by now.
    Encoding encoding = charset ? *charset : qp ? detectEncoding(bytes) : fileEncoding;
    // UTF-16 named by CHARSET or taken from the file means UTF-8 here. Guessed from bare
    // quoted-printable bytes it cannot be right, so those are read as Windows-1252.
    if (encoding == Encoding::Utf8Bom || isUtf16(encoding))
        encoding = qp && !charset && isUtf16(encoding) ? Encoding::Windows1252 : Encoding::Utf8;
    property.value = toUtf8(bytes, encoding);
    return property;
}

// The components of a structured value, escapes resolved.
std::vector<std::string> components(std::string_view value)
{
    // Starts with one part, so an empty value gives one empty component and "a;;b" gives three.
    // Commas do not separate: a component with several values stays whole.
    std::vector<std::string> parts(1);
    for (size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\\' && at + 1 < value.size()) {
            // An escaped n becomes a line break and any other escaped character stands for itself.
            // A lone backslash at the very end is kept.
            const char e = value[++at];
            parts.back().push_back(e == 'n' || e == 'N' ? '\n' : e);
        } else if (c == ';') {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

// Cards often leave off trailing components; a missing one counts as empty.
std::string part(const std::vector<std::string>& parts, size_t index)
{
    return index < parts.size() ? oneLine(parts[index]) : std::string();
}

std::string joined(const std::string& a, const std::string& b)
{
    return a.empty() || b.empty() ? a + b : a + " " + b;
}

bool preferred(const Property& property)
{
    // Covers the bare PREF of version 2.1, "TYPE=HOME,PREF" and the PREF=1 of version 4.0. A lower
    // rank such as PREF=2 does not count as preferred.
    for (const auto& parameter : property.parameters)
        if (parameter == "PREF" || parameter == "PREF=1" ||
            (parameter.starts_with("TYPE=") && parameter.find("PREF") != std::string::npos))
            return true;
    return false;
}

std::string escaped(std::string_view value)
{
    // The counterpart of components: "Mill; Sons" is written as "Mill\; Sons" and is read back as
    // one component.
    std::string out;
    for (const char c : value) {
        if (c == '\\' || c == ',' || c == ';')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

void appendFolded(std::string& out, std::string_view line)
{
    size_t width = 0;
    for (size_t at = 0; at < line.size();) {
        // A character's bytes stay on one line, which holds at most 75.
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so `length` becomes that of the
        // whole character.
        while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80)
            ++length;
        if (width + length > 75) {
            out += "\r\n ";
            // The space that marks the continuation counts towards its line. A line of 80 ASCII
            // bytes becomes 75 bytes, then the space and the remaining 5.
            width = 1;
        }
        out.append(line.substr(at, length));
        width += length;
        at += length;
    }
    out += "\r\n";
}

} // namespace

bool isVcard(std::string_view bytes)
{
    // A byte order mark or blank lines before the first card do not hide it; 11 is the length of
    // "BEGIN:VCARD".
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return upper(trimmedStart(bytes).substr(0, 11)) == "BEGIN:VCARD";
}

// Joins the physical lines of one property into `line` and counts each of them in line_. False
// means that no line was left to begin with.
bool VcardReader::logicalLine(std::string& line)
{
    if (!input_.readLine(line))
        return false;
    ++line_;
    // Quoted-printable is decided once, from the property's own parameters,
    // as soon as the colon after them is read.
    std::optional<bool> qp;
    bool quoted = false;
    // Kept across the joined lines: when the head itself is folded before its colon, the scan goes
    // on where it stopped, with the quote state it had.
    size_t scanned = 0;
    std::string more;
    for (;;) {
        for (; !qp && scanned < line.size(); ++scanned) {
            if (line[scanned] == '"')
                quoted = !quoted;
            else if (line[scanned] == ':' && !quoted)
                qp = quotedPrintableHead(std::string_view(line).substr(0, scanned));
        }
        // A soft line break of quoted-printable: the value goes on below.
        if (qp.value_or(false) && !line.empty() && line.back() == '=') {
            // When the input ends after a soft break, the line is handed over as it is, its equals
            // sign included.
            if (!input_.readLine(more))
                return true;
            ++line_;
            line.pop_back();
            line += more;
            continue;
        }
        // A line that starts with a space or tab continues this one. Just that one character is
        // removed, as any further blanks belong to the value.
        const int next = input_.peek();
        if (next != ' ' && next != '\t')
            return true;
        input_.get();
        input_.readLine(more);
        ++line_;
        line += more;
    }
}

namespace {

// Where a card's values come from, to name those it has no room for.
enum From : size_t { FROM_ADR, FROM_ORG };

struct CardAddress {
    std::vector<std::string> parts;
    bool preferred = false;
};

// post office box; extended address; street; locality; region; postal code; country
Address addressOfCard(const std::string& name, const std::string& org, const std::vector<CardAddress>& adrs,
                      std::vector<std::string>& leftOut)
{
    Address address;
    address.name = name;
    size_t chosen = 0;
    // The first preferred address wins, else the first of all; a later preferred one does not
    // displace an earlier one.
    for (size_t k = 0; k < adrs.size(); ++k)
        if (adrs[k].preferred && !adrs[chosen].preferred)
            chosen = k;
    // The card's other addresses have no room.
    for (size_t k = 0; k < adrs.size(); ++k)
        if (k != chosen)
            leftOut.push_back("ADR");
    LinesIn lines;
    if (!adrs.empty()) {
        const auto& adr = adrs[chosen].parts;
        // Unlike part, this does not go through oneLine, so line breaks within the street reach
        // appendLines.
        const auto raw = [&adr](size_t index) { return index < adr.size() ? adr[index] : std::string(); };
        appendLines(lines.street, raw(2), FROM_ADR);
        // The post office box stands in only when the street gave no lines; beside a street it is
        // reported as left out.
        if (lines.street.empty())
            appendLines(lines.street, raw(0), FROM_ADR);
        else if (!oneLine(raw(0)).empty())
            leftOut.push_back("ADR");
        lines.zusatz = {part(adr, 1), FROM_ADR};
        address.ort = part(adr, 3);
        address.plz = part(adr, 5);
    }
    // A company's card often repeats the organisation as its name; it is then not placed a second
    // time as the company.
    if (org != address.name)
        lines.company = {org, FROM_ORG};
    LinesOut placed = placeLines(std::move(lines));
    address.strasse = std::move(placed.strasse);
    address.zusatz = std::move(placed.zusatz);
    for (const size_t from : placed.leftOut)
        leftOut.push_back(from == FROM_ORG ? "ORG" : "ADR");
    return address;
}

} // namespace

// `address` and the left-out list change only when a card is completed, so a false return leaves
// both as they were.
bool VcardReader::next(Address& address)
{
    bool inCard = false;
    int inner = 0; // cards begun inside the card (vCard 2.1's AGENT), not yet ended
    long cardLine = 0;
    std::string fn, fromN, org;
    std::vector<CardAddress> adrs;
    std::string line;
    while (logicalLine(line)) {
        if (trimmedStart(line).empty())
            continue;
        const auto property = parse(line, encoding_);
        if (!property)
            continue;
        const std::string value = upper(property->value);
        const bool begins = property->name == "BEGIN" && value.starts_with("VCARD");
        const bool ends = property->name == "END" && value.starts_with("VCARD");
        if (begins && inCard) {
            ++inner; // skipped whole
            continue;
        }
        // Must come before the tests for BEGIN and END below: the END of an inner card only lowers
        // the depth, and its properties never reach the outer card.
        if (inner > 0) {
            inner -= ends ? 1 : 0;
            continue;
        }
        if (begins) {
            inCard = true;
            cardLine = line_;
            fn.clear();
            fromN.clear();
            org.clear();
            adrs.clear();
            continue;
        }
        if (!inCard)
            continue;
        // FN wins over N whichever comes first in the card, as both are kept until its end.
        if (ends) {
            leftOut_.clear();
            address = addressOfCard(!fn.empty() ? fn : fromN, org, adrs, leftOut_);
            return true;
        }
        if (property->name == "FN") {
            // Not structured: a semicolon in it is part of the name.
            std::string whole;
            for (const auto& piece : components(property->value))
                whole += (whole.empty() ? "" : ";") + piece;
            fn = oneLine(whole);
        } else if (property->name == "N") {
            // "Muster;Anna;Maria;Dr.;" becomes "Dr. Anna Maria Muster".
            const auto parts = components(property->value);
            // family; given; additional; prefixes; suffixes: written as on a letter
            fromN = joined(joined(part(parts, 3), joined(part(parts, 1), part(parts, 2))),
                           joined(part(parts, 0), part(parts, 4)));
        } else if (property->name == "ORG") {
            // Only the first component, the organisation's name, is used; the units that may
            // follow it are not.
            org = part(components(property->value), 0);
        } else if (property->name == "ADR") {
            adrs.push_back({components(property->value), preferred(*property)});
        }
    }
    // Cards returned before this one are not affected; the exception concerns only the card still
    // open.
    if (inCard)
        throw RefusedFile{"The vCard that begins on line " + std::to_string(cardLine) +
                          " has no END:VCARD: the file is cut off."};
    return false;
}

void appendVcard(std::string& out, const Address& address)
{
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    appendFolded(out, "FN:" + escaped(address.name));
    // The positions match those addressOfCard reads: 1, 2, 3 and 5. Street "Weg 1", city "Bern"
    // and code "3000" give "ADR:;;Weg 1;Bern;;3000;". Each field is escaped before joining, so
    // that the separators stay bare.
    if (!address.zusatz.empty() || !address.strasse.empty() || !address.plz.empty() || !address.ort.empty())
        appendFolded(out, "ADR:;" + escaped(address.zusatz) + ";" + escaped(address.strasse) + ";" +
                              escaped(address.ort) + ";;" + escaped(address.plz) + ";");
    out += "END:VCARD\r\n";
}

} // namespace exchange
