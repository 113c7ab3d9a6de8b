// CSV files as the common address books export them, imported into a real
// address file: Outlook (English and German headings), Google Contacts,
// Thunderbird and KAddressBook. Each layout's headings are written here as
// those programs name their columns; the rows fill a person's home
// address, a business address only, both, and a company without a person.

#include "exchange/stream.h"
#include "runtime/text/utf8.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace exchange_testing {
namespace {

using Row = std::map<std::string, std::string>;

// One program's export and what has to come of it: csvOf() turns headings and rows into the file's
// text, the test imports that and compares the address file with stored. A new program needs only
// another entry in layouts.
struct Layout {
    std::string label;
    std::vector<std::string> headings;
    // Only the filled cells, by heading. csvOf() writes the other columns empty and never looks at
    // a key that isn't among the headings, so a misspelt key silently loses its value.
    std::vector<Row> rows;
    std::vector<data::AdrRecord> stored; // in name order
    std::vector<std::string> leftOutSome; // some of the headings said to be left out
};

// Puts every cell in quotes, needed or not, and doubles the quotes inside: a"b becomes "a""b".
// That keeps separators and line breaks within a cell, such as the two lines of Google's formatted
// address.
std::string quoted(const std::string& cell)
{
    std::string out = "\"";
    for (const char c : cell)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The file as the program would save it: the heading row first, then a line for each row, with
// CRLF after the last one too.
std::string csvOf(const Layout& layout, char separator)
{
    std::string text;
    // Writes one line by asking cellOf for the cell under each heading in turn, so every line has
    // as many fields as there are headings, in the same order.
    const auto line = [&](const auto& cellOf) {
        for (size_t i = 0; i < layout.headings.size(); ++i)
            text += (i > 0 ? std::string(1, separator) : std::string()) + quoted(cellOf(layout.headings[i]));
        text += "\r\n";
    };
    // For the heading row each heading is its own cell.
    line([](const std::string& heading) { return heading; });
    for (const Row& row : layout.rows)
        line([&row](const std::string& heading) {
            const auto at = row.find(heading);
            return at == row.end() ? std::string() : at->second;
        });
    return text;
}

// The text as UTF-16 with the mark FF FE in front, the low byte of each unit first: "A" becomes 41
// 00. Each code point gives exactly two bytes and no surrogate pairs are made, so the text must
// keep to code points up to U+FFFF.
std::string utf16le(const std::string& utf8)
{
    std::string bytes = "\xFF\xFE";
    for (const char32_t c : rt::toCodePoints(utf8)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The full set of columns, so that the import has to pick the few it needs out of many, with three
// address blocks side by side: business, home and other. This list and the four after it are
// copied into layouts when the program starts, in the order they are defined, so they have to stay
// above it.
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

// Besides "Ort privat", "Ort geschäftlich" and "Weiterer Ort" there is a plain "Ort" that isn't
// the city of an address. Anna's row fills it with "Büro 3", and her stored city must still be
// Ulm.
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

// The addresses are numbered blocks, and whether one is home or work stands in a Type cell of the
// row, not in the heading. The full name has a column next to its parts and must not be put
// together a second time.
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

// Here "Home Address" and "Work Address" hold the street alone, and the columns ending in 2 the
// line that goes into the Zusatz.
const std::vector<std::string> thunderbird = {
    "First Name", "Last Name", "Display Name", "Nickname", "Primary Email", "Secondary Email", "Screen Name",
    "Work Phone", "Home Phone", "Fax Number", "Pager Number", "Mobile Number", "Home Address", "Home Address 2",
    "Home City", "Home State", "Home ZipCode", "Home Country", "Work Address", "Work Address 2", "Work City",
    "Work State", "Work ZipCode", "Work Country", "Job Title", "Department", "Organization", "Web Page 1",
    "Web Page 2", "Birth Year", "Birth Month", "Birth Day", "Custom 1", "Custom 2", "Custom 3", "Custom 4",
    "Notes",
};

// "Formatted Name" stands beside the parts of the name. Anna's row fills only the former, Bert's
// only the parts, and both have to give a full name.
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

// What the expected records ask of the import: the parts of a name are joined, as in "Anna Maria
// Arndt". Home goes before business: Carl has Amt 3 in Kiel and Heim 4 in Eutin, and Eutin is
// stored. With a business address the company becomes the Zusatz, so Bert gets "Bauer GmbH", and
// in the Google rows his "3. Stock" gives way to it. Without a person the company is the name, as
// for Dahl AG, whose address may stand in any block. Each stored list is in name order, because
// that is how stored() returns it.
const std::vector<Layout> layouts = {
    {"Outlook, English headings",
     outlookEnglish,
     {
         {{"First Name", "Anna"}, {"Middle Name", "Maria"}, {"Last Name", "Arndt"}, {"Home Street", "Weg 1"},
          {"Home Street 2", "Hinterhaus"}, {"Home City", "Ulm"}, {"Home Postal Code", "89073"},
          {"Home Phone", "0731 1"}, {"E-mail Address", "anna@example.org"}},
         {{"First Name", "Bert"}, {"Last Name", "Bauer"}, {"Company", "Bauer GmbH"},
          {"Business Street", "Ring 2"}, {"Business City", "Bonn"}, {"Business Postal Code", "53111"}},
         {{"First Name", "Carl"}, {"Last Name", "Claus"}, {"Business Street", "Amt 3"}, {"Business City", "Kiel"},
          {"Business Postal Code", "24103"}, {"Home Street", "Heim 4"}, {"Home City", "Eutin"},
          {"Home Postal Code", "23701"}},
         {{"Company", "Dahl AG"}, {"Other Street", "Hof 5"}, {"Other City", "Jena"},
          {"Other Postal Code", "07743"}},
     },
     {record("Anna Maria Arndt", "Hinterhaus", "Weg 1", "89073", "Ulm"),
      record("Bert Bauer", "Bauer GmbH", "Ring 2", "53111", "Bonn"),
      record("Carl Claus", "", "Heim 4", "23701", "Eutin"), record("Dahl AG", "", "Hof 5", "07743", "Jena")},
     {"Home Phone", "E-mail Address", "Home Street 3", "Home State"}},
    {"Outlook, German headings",
     outlookGerman,
     {
         {{"Vorname", "Anna"}, {"Nachname", "Arndt"}, {"Ort", "Büro 3"}, {"Straße privat", "Weg 1"},
          {"Straße privat 2", "Hinterhaus"}, {"Ort privat", "Ulm"}, {"Postleitzahl privat", "89073"}},
         {{"Vorname", "Bert"}, {"Nachname", "Bauer"}, {"Firma", "Bauer GmbH"},
          {"Straße geschäftlich", "Ring 2"}, {"Ort geschäftlich", "Bonn"},
          {"Postleitzahl geschäftlich", "53111"}},
         {{"Vorname", "Carl"}, {"Nachname", "Claus"}, {"Straße geschäftlich", "Amt 3"},
          {"Ort geschäftlich", "Kiel"}, {"Straße privat", "Heim 4"}, {"Ort privat", "Eutin"},
          {"Postleitzahl privat", "23701"}},
         {{"Firma", "Dahl AG"}, {"Weitere Straße", "Hof 5"}, {"Weiterer Ort", "Jena"},
          {"Weitere Postleitzahl", "07743"}},
     },
     {record("Anna Arndt", "Hinterhaus", "Weg 1", "89073", "Ulm"),
      record("Bert Bauer", "Bauer GmbH", "Ring 2", "53111", "Bonn"),
      record("Carl Claus", "", "Heim 4", "23701", "Eutin"), record("Dahl AG", "", "Hof 5", "07743", "Jena")},
     {"Telefon privat", "E-Mail-Adresse", "Straße privat 3"}},
    {"Google Contacts",
     google,
     {
         {{"Name", "Anna Arndt"}, {"Given Name", "Anna"}, {"Family Name", "Arndt"},
          {"Address 1 - Type", "Home"}, {"Address 1 - Formatted", "Weg 1\n89073 Ulm"},
          {"Address 1 - Street", "Weg 1"}, {"Address 1 - City", "Ulm"}, {"Address 1 - Postal Code", "89073"},
          {"Address 1 - Extended Address", "Hinterhaus"}},
         {{"Name", "Bert Bauer"}, {"Organization 1 - Name", "Bauer GmbH"}, {"Address 2 - Type", "Work"},
          {"Address 2 - Street", "Ring 2"}, {"Address 2 - City", "Bonn"}, {"Address 2 - Postal Code", "53111"},
          {"Address 2 - Extended Address", "3. Stock"}},
         {{"Organization 1 - Name", "Dahl AG"}, {"Address 1 - Street", "Hof 5"}, {"Address 1 - City", "Jena"},
          {"Address 1 - Postal Code", "07743"}},
     },
     {record("Anna Arndt", "Hinterhaus", "Weg 1", "89073", "Ulm"),
      record("Bert Bauer", "Bauer GmbH", "Ring 2", "53111", "Bonn"), record("Dahl AG", "", "Hof 5", "07743", "Jena")},
     {"Address 1 - Formatted", "Address 1 - Country", "Phone 1 - Value"}},
    {"Thunderbird",
     thunderbird,
     {
         {{"First Name", "Anna"}, {"Last Name", "Arndt"}, {"Display Name", "Anna Arndt"},
          {"Home Address", "Weg 1"}, {"Home Address 2", "Hinterhaus"}, {"Home City", "Ulm"},
          {"Home ZipCode", "89073"}},
         {{"First Name", "Bert"}, {"Last Name", "Bauer"}, {"Organization", "Bauer GmbH"},
          {"Work Address", "Ring 2"}, {"Work City", "Bonn"}, {"Work ZipCode", "53111"}},
         {{"Organization", "Dahl AG"}, {"Work Address", "Hof 5"}, {"Work City", "Jena"},
          {"Work ZipCode", "07743"}},
     },
     {record("Anna Arndt", "Hinterhaus", "Weg 1", "89073", "Ulm"),
      record("Bert Bauer", "Bauer GmbH", "Ring 2", "53111", "Bonn"), record("Dahl AG", "", "Hof 5", "07743", "Jena")},
     {"Primary Email", "Home Country"}},
    {"KAddressBook",
     kaddressbook,
     {
         {{"Formatted Name", "Anna Arndt"}, {"Home Address Street", "Weg 1"},
          {"Home Address Extended Address", "Hinterhaus"}, {"Home Address Locality", "Ulm"},
          {"Home Address Postal Code", "89073"}},
         {{"Given Name", "Bert"}, {"Family Name", "Bauer"}, {"Organization", "Bauer GmbH"},
          {"Business Address Street", "Ring 2"}, {"Business Address Locality", "Bonn"},
          {"Business Address Postal Code", "53111"}},
         {{"Organization", "Dahl AG"}, {"Business Address Street", "Hof 5"},
          {"Business Address Locality", "Jena"}, {"Business Address Postal Code", "07743"}},
     },
     {record("Anna Arndt", "Hinterhaus", "Weg 1", "89073", "Ulm"),
      record("Bert Bauer", "Bauer GmbH", "Ring 2", "53111", "Bonn"), record("Dahl AG", "", "Hof 5", "07743", "Jena")},
     {"Home Address Label", "Email Address"}},
};

struct LayoutCase {
    Layout layout;
    bool utf16; // saved as "Unicode text": UTF-16 with its mark, tabs between fields
};

// Names the layout in a failure's message instead of dumping its headings and rows.
void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.layout.label << (c.utf16 ? " in UTF-16" : "");
}

class AddressBooks : public ExchangeTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(AddressBooks, TheirAddressColumnsAreRecognisedAndWhatIsLeftOutIsNamed)
{
    const LayoutCase& c = GetParam();
    // An empty address file, open before importAddresses() and stored() use it. With nothing in it
    // beforehand, what is read back at the end came from this import alone.
    openFileWith({});
    // Only the bytes are handed over: readSource() isn't told the encoding or the separator and
    // has to find both by itself.
    const std::string bytes = c.utf16 ? utf16le(csvOf(c.layout, '\t')) : csvOf(c.layout, ',');
    const exchange::Source source = exchange::readSource(bytes);
    EXPECT_TRUE(source.addressColumns);
    // The layout names only some of the columns left out, so each is looked for on its own and the
    // lists aren't compared as a whole.
    for (const auto& heading : c.layout.leftOutSome)
        EXPECT_NE(std::find(source.leftOut.begin(), source.leftOut.end(), heading), source.leftOut.end()) << heading;
    // The home city columns of the five layouts, tried on each of them. A heading the layout
    // doesn't have can't be among the left out ones, so only the layout's own city column really
    // tests something.
    for (const auto& used : {"Home City", "Ort privat", "Address 1 - City", "Home Address Locality"})
        EXPECT_EQ(std::find(source.leftOut.begin(), source.leftOut.end(), used), source.leftOut.end()) << used;
    const exchange::ImportResult result = exchange::importAddresses(source.addresses);
    EXPECT_FALSE(result.failed) << result.message;
    // Compares the whole address file, so an address too many, one missing or a value in the wrong
    // field fails alike.
    EXPECT_EQ(stored(), c.layout.stored);
}

// Every layout once as UTF-8 with commas, and one of them again in UTF-16: six cases from five
// layouts.
std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    for (const auto& layout : layouts)
        cases.push_back({layout, false});
    // The first layout is Outlook with English headings. Its headings and rows are plain ASCII,
    // well within what utf16le() can write.
    cases.push_back({layouts.front(), true});
    return cases;
}

// GoogleTest takes no blanks or commas in a test's name, so only letters and digits of the label
// are kept: "Outlook, English headings" becomes "OutlookEnglishheadings". The ending "Utf16" keeps
// the layout that runs twice from having the same name twice.
INSTANTIATE_TEST_SUITE_P(Exports, AddressBooks, testing::ValuesIn(layoutCases()), [](const auto& info) {
    std::string name;
    // The cast is needed because std::isalnum is undefined for a negative char.
    for (const char c : info.param.layout.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name + (info.param.utf16 ? "Utf16" : "");
});

// A plain TEST_F on the fixture that also takes parameters: it runs once and has no parameter, so
// GetParam() must not be called in it. It opens no address file either, as only readSource() is
// used.
TEST_F(AddressBooks, AFileWithoutStreetPostalCodeOrCityColumnsIsSaidToHaveNone)
{
    // "Name" is recognised, yet a name alone makes no address. The other two columns are reported
    // as left out in the order they have in the file.
    const exchange::Source names = exchange::readSource("Name;Telefon;E-Mail\nAnna;1;a@example.org\n");
    EXPECT_FALSE(names.addressColumns);
    EXPECT_EQ(names.leftOut, (std::vector<std::string>{"Telefon", "E-Mail"}));
    // Postal code and city together in one column are enough to count as address columns.
    EXPECT_TRUE(exchange::readSource("Name;PLZ Ort\nAnna;89073 Ulm\n").addressColumns);
    EXPECT_TRUE(exchange::readSource("Anna;Weg 1;Ulm\n").addressColumns); // no headings: the record's order
}

} // namespace
} // namespace exchange_testing
