/*
 * Supplies the raw material for import tests: the column headings of five address book exports,
 * and functions that turn text into the bytes such an export would hold. A test joins a heading
 * list and its cells into UTF-8 text, passing each cell through the quoting function, and may then
 * convert the whole text to another encoding. Quoting therefore comes before encoding, and the
 * encoders expect valid UTF-8. The lists are constants, and the include of the header gives them
 * external linkage through its extern declarations; without it other files could not link to them.
 */
#include "tests/exchange/address_book_layouts.h"

#include "runtime/text/utf8.h"

namespace exchange_testing {

// Quotes every cell, whether it needs it or not, so separators and line breaks inside a cell stay
// part of it. The cell a"b becomes "a""b", and an empty cell becomes a pair of quotes.
std::string csvQuoted(const std::string& cell)
{
    std::string out = "\"";
    for (const char c : cell)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Writes one two-byte unit for each code point, which holds for characters up to U+FFFF; there are
// no surrogate pairs. For "ü" (U+00FC) the bytes are FC 00.
std::string utf16le(const std::string& utf8)
{
    // The byte order mark U+FEFF, low byte first like all that follows. A reader can tell the
    // encoding from it.
    std::string bytes = "\xFF\xFE";
    for (const char32_t c : rt::toCodePoints(utf8)) {
        // The low byte goes first; swapping these two lines would give big-endian text that
        // contradicts the mark.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Relies on Windows-1252 having the same byte as the code point for the Latin-1 letters: "ü"
// (U+00FC) becomes the single byte FC.
std::string cp1252(const std::string& utf8)
{
    std::string bytes;
    // A code point of 0x100 or more becomes a question mark, so the result has exactly one byte
    // per character. This includes the euro sign (U+20AC), which is no Latin-1 character.
    for (const char32_t c : rt::toCodePoints(utf8))
        bytes.push_back(static_cast<char>(c < 0x100 ? c : '?'));
    return bytes;
}

// Three address blocks, Business, Home and Other, each with three street lines. The order here is
// the order of the columns in the test's file, and the spelling must match the keys of the test
// rows exactly: a key that is not in the list never reaches the file.
const std::vector<std::string> outlookEnglish = {
    "Title", "First Name", "Middle Name", "Last Name", "Suffix", "Company", "Department", "Job Title",
    "Business Street", "Business Street 2", "Business Street 3", "Business City", "Business State",
    "Business Postal Code", "Business Country/Region", "Home Street", "Home Street 2", "Home Street 3",
    "Home City", "Home State", "Home Postal Code", "Home Country/Region", "Other Street", "Other Street 2",
    "Other Street 3", "Other City", "Other State", "Other Postal Code", "Other Country/Region",
    "Assistant's Phone", "Business Fax", "Business Phone", "Business Phone 2", "Callback", "Car Phone",
    "Company Main Phone", "Home Fax", "Home Phone", "Home Phone 2", "ISDN", "Mobile Phone", "Other Fax",
    "Other Phone", "Pager", "Primary Phone", "Radio Phone", "TTY/TDD Phone", "Telex", "Account", "Anniversary",
    "Assistant's Name", "Billing Information", "Birthday", "Business Address PO Box", "Categories", "Children",
    "Directory Server", "E-mail Address", "E-mail Type", "E-mail Display Name", "E-mail 2 Address",
    "E-mail 2 Type", "E-mail 2 Display Name", "E-mail 3 Address", "E-mail 3 Type", "E-mail 3 Display Name",
    "Gender", "Government ID Number", "Hobby", "Home Address PO Box", "Initials", "Internet Free Busy",
    "Keywords", "Language", "Location", "Manager's Name", "Mileage", "Notes", "Office Location",
    "Organizational ID Number", "Other Address PO Box", "Priority", "Private", "Profession", "Referred By",
    "Sensitivity", "Spouse", "User 1", "User 2", "User 3", "User 4", "Web Page",
};

// The blocks are told apart by a word after the field ("Straße privat", "Straße geschäftlich") or
// by "Weitere" before it. Plain "Ort" far down the list belongs to none of them, and the test
// fills it with an office to show that it is not taken for the city. From "Abrechnungsinformation"
// on, the order differs from the English list, so the two cannot be matched by index.
const std::vector<std::string> outlookGerman = {
    "Anrede", "Vorname", "Weitere Vornamen", "Nachname", "Suffix", "Firma", "Abteilung", "Position",
    "Straße geschäftlich", "Straße geschäftlich 2", "Straße geschäftlich 3", "Ort geschäftlich",
    "Region geschäftlich", "Postleitzahl geschäftlich", "Land/Region geschäftlich", "Straße privat",
    "Straße privat 2", "Straße privat 3", "Ort privat", "Bundesland/Kanton privat", "Postleitzahl privat",
    "Land/Region privat", "Weitere Straße", "Weitere Straße 2", "Weitere Straße 3", "Weiterer Ort",
    "Weiteres/r Bundesland/Kanton", "Weitere Postleitzahl", "Weiteres/r Land/Region", "Telefon Assistent",
    "Fax geschäftlich", "Telefon geschäftlich", "Telefon geschäftlich 2", "Rückmeldung", "Autotelefon",
    "Telefon Firma", "Fax privat", "Telefon privat", "Telefon privat 2", "ISDN", "Mobiltelefon", "Weiteres Fax",
    "Weiteres Telefon", "Pager", "Haupttelefon", "Mobiltelefon 2", "Telefon für Hörbehinderte", "Telex",
    "Abrechnungsinformation", "Benutzer 1", "Benutzer 2", "Benutzer 3", "Benutzer 4", "Beruf", "Büro",
    "E-Mail-Adresse", "E-Mail-Typ", "E-Mail: Angezeigter Name", "E-Mail 2: Adresse", "E-Mail 2: Typ",
    "E-Mail 2: Angezeigter Name", "Geburtstag", "Geschlecht", "Hobby", "Initialen", "Internet-Frei/Gebucht",
    "Jahrestag", "Kategorien", "Kinder", "Konto", "Name Assistent", "Name des/der Vorgesetzten", "Notizen",
    "Organisations-Nr.", "Ort", "Partner", "Postfach geschäftlich", "Postfach privat", "Priorität", "Privat",
    "Regierungs-Nr.", "Reisekilometer", "Sprache", "Stichwörter", "Vertraulichkeit", "Verzeichnisserver",
    "Webseite", "Weiteres Postfach",
};

// Addresses are numbered here instead of being named home or business; a separate Type column says
// which they are. "Formatted" repeats a whole address in one cell, beside the columns for its
// parts.
const std::vector<std::string> google = {
    "Name", "Given Name", "Additional Name", "Family Name", "Yomi Name", "Given Name Yomi",
    "Additional Name Yomi", "Family Name Yomi", "Name Prefix", "Name Suffix", "Initials", "Nickname",
    "Short Name", "Maiden Name", "Birthday", "Gender", "Location", "Billing Information", "Directory Server",
    "Mileage", "Occupation", "Hobby", "Sensitivity", "Priority", "Subject", "Notes", "Language", "Photo",
    "Group Membership", "E-mail 1 - Type", "E-mail 1 - Value", "Phone 1 - Type", "Phone 1 - Value",
    "Address 1 - Type", "Address 1 - Formatted", "Address 1 - Street", "Address 1 - City", "Address 1 - PO Box",
    "Address 1 - Region", "Address 1 - Postal Code", "Address 1 - Country", "Address 1 - Extended Address",
    "Address 2 - Type", "Address 2 - Formatted", "Address 2 - Street", "Address 2 - City", "Address 2 - PO Box",
    "Address 2 - Region", "Address 2 - Postal Code", "Address 2 - Country", "Address 2 - Extended Address",
    "Organization 1 - Type", "Organization 1 - Name", "Organization 1 - Yomi Name", "Organization 1 - Title",
    "Organization 1 - Department", "Organization 1 - Symbol", "Organization 1 - Location",
    "Organization 1 - Job Description", "Website 1 - Type", "Website 1 - Value",
};

// The second line of an address is "Home Address 2" or "Work Address 2", and the company stands
// under "Organization".
const std::vector<std::string> thunderbird = {
    "First Name", "Last Name", "Display Name", "Nickname", "Primary Email", "Secondary Email", "Screen Name",
    "Work Phone", "Home Phone", "Fax Number", "Pager Number", "Mobile Number", "Home Address", "Home Address 2",
    "Home City", "Home State", "Home ZipCode", "Home Country", "Work Address", "Work Address 2", "Work City",
    "Work State", "Work ZipCode", "Work Country", "Job Title", "Department", "Organization", "Web Page 1",
    "Web Page 2", "Birth Year", "Birth Month", "Birth Day", "Custom 1", "Custom 2", "Custom 3", "Custom 4",
    "Notes",
};

// The city is called "Locality" and the second address line "Extended Address". The name comes
// both whole, as "Formatted Name", and in parts, so a row may fill either.
const std::vector<std::string> kaddressbook = {
    "Formatted Name", "Family Name", "Given Name", "Additional Names", "Honorific Prefixes",
    "Honorific Suffixes", "Nick Name", "Birthday", "Home Address Post Office Box", "Home Address Extended Address",
    "Home Address Street", "Home Address Locality", "Home Address Region", "Home Address Postal Code",
    "Home Address Country", "Home Address Label", "Business Address Post Office Box",
    "Business Address Extended Address", "Business Address Street", "Business Address Locality",
    "Business Address Region", "Business Address Postal Code", "Business Address Country",
    "Business Address Label", "Home Phone", "Business Phone", "Mobile Phone", "Home Fax", "Business Fax",
    "Car Phone", "ISDN", "Pager", "Email Address", "Mail Client", "Title", "Role", "Organization", "Note",
    "Homepage", "Blog Feed", "Profile", "Department", "Office", "Profession", "Assistant's Name",
    "Manager's Name", "Spouse's Name", "Anniversary", "IM Address",
};

} // namespace exchange_testing
