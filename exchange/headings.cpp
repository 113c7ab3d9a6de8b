// The headings of columns as spreadsheets and address books write them:
// plain ones ("Name", "PLZ", "Street"), and the address groups of mail
// programs' exports, named before ("Home Street", "Business Postal Code",
// "Home Address Locality", "Address 1 - City") or after the field
// ("Straße privat", "Postleitzahl geschäftlich").

#include "exchange/mapping.h"

#include "runtime/text/letter_folding.h"
#include "runtime/text/utf8.h"

#include <array>
#include <utility>

namespace exchange {

namespace {

// Lower case, without blanks and punctuation; umlauts and ß as they are
// spelt without them, other accented letters as their base letter.
std::string normalHeading(std::string_view heading)
{
    // "Straße (privat)" becomes "strasseprivat" and "c/o" becomes "co". Digits stay, since they
    // tell "Street 2" from "Street".
    std::string normal;
    for (size_t at = 0; at < heading.size();) {
        // Moves at past the character, which is why the loop has no step of its own.
        const char32_t c = rt::decodeNext(heading, at);
        if (c == ' ' || c == '.' || c == '-' || c == '_' || c == '"' || c == '\t' || c == ':' || c == '/' ||
            c == '(' || c == ')')
            continue;
        const rt::FoldedLetter folded = rt::foldedLetter(c, rt::Umlauts::SpeltWithE);
        rt::appendUtf8(normal, folded.first);
        // The second letter is zero unless the character is spelt with two, as ä is with "ae".
        if (folded.second)
            rt::appendUtf8(normal, folded.second);
    }
    return normal;
}

using Known = std::pair<std::string_view, Field>;

// Headings of a column of its own.
constexpr std::array plainHeadings = {
    Known{"name", Field::Name}, Known{"vollername", Field::Name}, Known{"fullname", Field::Name},
    Known{"anzeigename", Field::Name}, Known{"displayname", Field::Name}, Known{"formattedname", Field::Name},
    Known{"empfaenger", Field::Name}, Known{"recipient", Field::Name}, Known{"fn", Field::Name},
    Known{"zusatz", Field::Zusatz}, Known{"adresszusatz", Field::Zusatz}, Known{"zusatzzeile", Field::Zusatz},
    Known{"addition", Field::Zusatz}, Known{"additionline", Field::Zusatz}, Known{"addressline2", Field::Zusatz},
    Known{"address2", Field::Zusatz}, Known{"co", Field::Zusatz}, Known{"extendedaddress", Field::Zusatz},
    Known{"strasse", Field::Strasse}, Known{"str", Field::Strasse}, Known{"strasseundhausnummer", Field::Strasse},
    Known{"strassehausnummer", Field::Strasse}, Known{"street", Field::Strasse}, Known{"streetaddress", Field::Strasse},
    Known{"address", Field::Strasse}, Known{"addressline1", Field::Strasse}, Known{"address1", Field::Strasse},
    Known{"adresse", Field::Strasse}, Known{"anschrift", Field::Strasse}, Known{"plz", Field::Plz},
    Known{"postleitzahl", Field::Plz}, Known{"postalcode", Field::Plz}, Known{"postcode", Field::Plz},
    Known{"zip", Field::Plz}, Known{"zipcode", Field::Plz}, Known{"ort", Field::Ort},
    Known{"stadt", Field::Ort}, Known{"wohnort", Field::Ort}, Known{"city", Field::Ort},
    Known{"town", Field::Ort}, Known{"locality", Field::Ort}, Known{"vorname", Field::FirstName},
    Known{"firstname", Field::FirstName}, Known{"givenname", Field::FirstName}, Known{"nachname", Field::LastName},
    Known{"familienname", Field::LastName}, Known{"lastname", Field::LastName}, Known{"surname", Field::LastName},
    Known{"familyname", Field::LastName}, Known{"middlename", Field::MiddleName},
    Known{"additionalname", Field::MiddleName}, Known{"additionalnames", Field::MiddleName},
    Known{"weiterevornamen", Field::MiddleName}, Known{"zweitervorname", Field::MiddleName},
    Known{"hausnummer", Field::HouseNumber}, Known{"hausnr", Field::HouseNumber}, Known{"nr", Field::HouseNumber},
    Known{"housenumber", Field::HouseNumber}, Known{"houseno", Field::HouseNumber},
    Known{"firma", Field::Company}, Known{"company", Field::Company}, Known{"organisation", Field::Company},
    Known{"organization", Field::Company}, Known{"organizationname", Field::Company},
    Known{"organisationname", Field::Company}, Known{"organization1name", Field::Company},
    Known{"unternehmen", Field::Company}, Known{"firmenname", Field::Company}, Known{"companyname", Field::Company},
    Known{"plzort", Field::PlzOrt}, Known{"plzundort", Field::PlzOrt}, Known{"postleitzahlundort", Field::PlzOrt},
    Known{"postleitzahlort", Field::PlzOrt}, Known{"strasse2", Field::Street2}, Known{"street2", Field::Street2},
    Known{"title", Field::Title}, Known{"titel", Field::Title},
    Known{"anrede", Field::Title}, Known{"nameprefix", Field::Title}, Known{"prefix", Field::Title},
    Known{"honorificprefix", Field::Title}, Known{"honorificprefixes", Field::Title},
    Known{"akademischertitel", Field::Title}, Known{"suffix", Field::Suffix}, Known{"namesuffix", Field::Suffix},
    Known{"honorificsuffix", Field::Suffix}, Known{"honorificsuffixes", Field::Suffix},
    Known{"namenszusatz", Field::Suffix},
};

// The parts of an address in a group of columns.
constexpr std::array groupParts = {
    Known{"street", Field::Strasse}, Known{"strasse", Field::Strasse}, Known{"address", Field::Strasse},
    Known{"adresse", Field::Strasse}, Known{"street1", Field::Strasse}, Known{"strasse1", Field::Strasse},
    Known{"address1", Field::Strasse}, Known{"addressline1", Field::Strasse},
    Known{"street2", Field::Street2}, Known{"strasse2", Field::Street2}, Known{"address2", Field::Street2},
    Known{"adresse2", Field::Street2}, Known{"addressline2", Field::Street2},
    Known{"extendedaddress", Field::Street2}, Known{"erweiterteadresse", Field::Street2},
    Known{"street3", Field::None}, Known{"strasse3", Field::None}, Known{"address3", Field::None},
    Known{"city", Field::Ort}, Known{"ort", Field::Ort}, Known{"locality", Field::Ort},
    Known{"town", Field::Ort}, Known{"stadt", Field::Ort}, Known{"postalcode", Field::Plz},
    Known{"postcode", Field::Plz}, Known{"zip", Field::Plz}, Known{"zipcode", Field::Plz},
    Known{"plz", Field::Plz}, Known{"postleitzahl", Field::Plz}, Known{"housenumber", Field::HouseNumber},
    Known{"hausnummer", Field::HouseNumber}, Known{"hausnr", Field::HouseNumber},
};

// The words that name a group, longest first where one begins another.
constexpr std::array<std::pair<std::string_view, int>, 10> groupWords = {{
    {"home", HOME}, {"privat", HOME}, {"business", BUSINESS}, {"work", BUSINESS},
    {"geschaeftlich", BUSINESS}, {"dienstlich", BUSINESS}, {"other", OTHER}, {"weiterer", OTHER},
    {"weiteres", OTHER}, {"weitere", OTHER},
}};

// Compares whole texts, so a table entry must be written the way normalHeading leaves a heading or
// it is never found. Field::None as a result is a known heading that is not imported, such as
// "street3"; nullopt is an unknown one.
template <size_t N>
std::optional<Field> lookUp(const std::array<Known, N>& table, std::string_view normal)
{
    for (const auto& [known, field] : table)
        if (known == normal)
            return field;
    return std::nullopt;
}

// A part of a group, with or without "address" before it ("Home Address Street").
std::optional<Field> groupPart(std::string_view part)
{
    // The whole part comes first: "address2" is an entry itself, while its rest without "address"
    // would be just "2".
    if (const auto field = lookUp(groupParts, part))
        return field;
    // "addressstreet" is looked up again as "street". No part begins with both words, so the first
    // that fits decides.
    for (const std::string_view word : {std::string_view("address"), std::string_view("adresse")})
        if (part.starts_with(word) && part.size() > word.size())
            return lookUp(groupParts, part.substr(word.size()));
    return std::nullopt;
}

// Adds the group to a part that was found and hands on nullopt, so that callers can pass
// groupPart's result straight in.
std::optional<Heading> inGroup(std::optional<Field> field, int group)
{
    if (!field)
        return std::nullopt;
    return Heading{*field, group};
}

// Plain ASCII digits; the bytes of other UTF-8 characters never count, whatever the sign of char.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Tries the forms from the most definite to the loosest: the whole heading, a numbered address, a
// group word in front, a group word behind. Nullopt when none fits.
std::optional<Heading> headingFor(std::string_view heading)
{
    const std::string normal = normalHeading(heading);
    // "Address 2" ends here as a plain Zusatz column, whereas "Home Address 2" goes on to the
    // groups and becomes Street2.
    if (const auto field = lookUp(plainHeadings, normal))
        return Heading{*field, PLAIN};
    // "Address 1 - Street": a numbered address.
    for (const std::string_view word : {std::string_view("address"), std::string_view("adresse")}) {
        if (!std::string_view(normal).starts_with(word))
            continue;
        size_t end = word.size();
        // Two digits at most, so std::stoi below gets a number from 0 to 99 and cannot throw.
        while (end < normal.size() && end < word.size() + 2 && isDigit(normal[end]))
            ++end;
        // "Address 1 - City" is "address1city" here: the digits end at 8, "city" is Ort and the
        // group is NUMBERED + 1. The return is final, so "Address 1 - Country" is unknown. Without
        // digits, or with nothing after them, the later forms are tried.
        if (end > word.size() && end < normal.size())
            return inGroup(groupPart(std::string_view(normal).substr(end)),
                           NUMBERED + std::stoi(normal.substr(word.size(), end - word.size())));
    }
    // "Home Street", "Privat: Adresse".
    for (const auto& [word, group] : groupWords)
        if (std::string_view(normal).starts_with(word) && normal.size() > word.size())
            if (const auto found = inGroup(groupPart(std::string_view(normal).substr(word.size())), group))
                return found;
    // "Straße privat", "Straße geschäftlich 2": the group after the field,
    // a line's number after both.
    std::string_view body = normal;
    // A view into normal, like body; shortening body leaves it valid.
    std::string_view number;
    // Only one digit is taken off. With two, the first stays in body, which then ends with no
    // group word.
    if (!body.empty() && isDigit(body.back())) {
        number = body.substr(body.size() - 1);
        body.remove_suffix(1);
    }
    // "strassegeschaeftlich2" loses its 2, then "geschaeftlich"; the 2 is put back, and "strasse2"
    // gives Street2 in the group BUSINESS. A word that fits but leaves no known part does not end
    // the search, and a group word alone is no heading.
    for (const auto& [word, group] : groupWords)
        if (body.ends_with(word) && body.size() > word.size())
            if (const auto found =
                    inGroup(groupPart(std::string(body.substr(0, body.size() - word.size())) + std::string(number)), group))
                return found;
    return std::nullopt;
}

// True for "Name" itself in any case or punctuation, as "NAME:", but not for "Full Name" and the
// others that headingFor also takes as Field::Name.
bool namesTheName(std::string_view heading)
{
    return normalHeading(heading) == "name";
}

// Drops the group: "Street" and "Home Street" both give Strasse. Callers that must tell them apart
// need headingFor.
std::optional<Field> fieldForHeading(std::string_view heading)
{
    if (const auto found = headingFor(heading))
        return found->field;
    return std::nullopt;
}

namespace {

// Read in both directions, by fieldName and fieldByName, so each field and each name may stand
// here only once. Apart from "-", the names are in the form normalHeading gives, as the comparison
// in fieldByName needs.
constexpr std::array<std::pair<std::string_view, Field>, 15> fieldNames = {{
    {"-", Field::None},
    {"name", Field::Name},
    {"zusatz", Field::Zusatz},
    {"strasse", Field::Strasse},
    {"plz", Field::Plz},
    {"ort", Field::Ort},
    {"vorname", Field::FirstName},
    {"nachname", Field::LastName},
    {"hausnummer", Field::HouseNumber},
    {"firma", Field::Company},
    {"plzort", Field::PlzOrt},
    {"weiterevornamen", Field::MiddleName},
    {"strasse2", Field::Street2},
    {"titel", Field::Title},
    {"namenszusatz", Field::Suffix},
}};

} // namespace

std::string fieldName(Field field)
{
    for (const auto& [name, f] : fieldNames)
        if (f == field)
            return std::string(name);
    // A field without an entry is written like None and so reads back as None.
    return "-";
}

// Reads what fieldName writes, and beyond that every heading a column may have: "Postcode" gives
// Plz.
std::optional<Field> fieldByName(std::string_view name)
{
    // Has to be tested before the table, because normalHeading removes the hyphen and the entry
    // "-" could not match.
    if (name == "-")
        return Field::None;
    for (const auto& [known, field] : fieldNames)
        if (known == normalHeading(name))
            return field;
    return fieldForHeading(name);
}

} // namespace exchange
