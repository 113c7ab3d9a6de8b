// Every value of a row of an address book's export is stored or marked as
// left out by its column, never lost without a word: a first name beside
// "Name", a second street line beside the company, a street over several
// lines, a card inside a card. The files are laid out as the programs write
// them (headings, quoting, encodings, line breaks), each imported into a
// real address file.

#include "tests/exchange/address_book_layouts.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace exchange_testing {
namespace {

using Row = std::map<std::string, std::string>;

// A table as a program writes it: every cell quoted (Outlook) or only those
// that need it (Thunderbird, spreadsheets), lines ended with CR LF.
std::string table(const std::vector<std::string>& headings, const std::vector<Row>& rows, char separator,
                  bool quoteAll)
{
    // Quoting depends on the separator in use: a comma in a cell asks for quotes in a comma table
    // but not in one with semicolons. A quote mark or a line break asks for them in both.
    const auto cell = [&](const std::string& text) {
        const bool needed = text.find_first_of(std::string("\"\r\n") + separator) != std::string::npos;
        return quoteAll || needed ? csvQuoted(text) : text;
    };
    std::string text;
    // Takes a function from heading to cell text, so the heading line and the rows pass through
    // the same loop and get the same column order and quoting.
    const auto line = [&](const auto& cellOf) {
        // The separator goes before each cell but the first, so n headings give n - 1 separators
        // and none trails at the end of the line.
        for (size_t i = 0; i < headings.size(); ++i)
            text += (i > 0 ? std::string(1, separator) : std::string()) + cell(cellOf(headings[i]));
        text += "\r\n";
    };
    line([](const std::string& heading) { return heading; });
    for (const Row& row : rows)
        line([&row](const std::string& heading) {
            // Cells are looked up by heading. A heading the row does not name becomes an empty
            // cell, which keeps the later columns in place. A key that is not among the headings
            // is never asked for and so never reaches the table: spell keys exactly as in the
            // layout.
            const auto at = row.find(heading);
            return at == row.end() ? std::string() : at->second;
        });
    return text;
}

std::string outlook(const std::vector<Row>& rows)
{
    return table(outlookEnglish, rows, ',', true);
}

// German Outlook: Windows-1252, semicolons.
std::string outlookDe(const std::vector<Row>& rows)
{
    // Converted only once the whole table stands, so headings and cells share one encoding.
    return cp1252(table(outlookGerman, rows, ';', true));
}

// One file and what must become of it. The label serves twice, as the printed parameter and,
// stripped by caseName, as part of the test's name.
struct KeptCase {
    std::string label;
    std::string bytes;
    std::vector<data::AdrRecord> stored;            // in name order
    // One inner list for each address, empty where nothing was left out. So {{}} means one address
    // with no marks, while {} would mean no address at all and fail the comparison.
    std::vector<std::vector<std::string>> leftOut; // by address in the file's order: the columns of the values left out
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failing case would be shown as a raw dump of the struct's bytes instead of its label.
void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << c.label;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
// within one suite must differ. "Google: the floor below the street" becomes
// "Googlethefloorbelowthestreet", so two labels of a group may not differ in punctuation or spaces
// alone.
std::string caseName(const testing::TestParamInfo<KeptCase>& info)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a byte of an
    // umlaut has where char is signed.
    for (const char c : info.param.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

// Joins the fixture for address files with GoogleTest's parameter access, so that one test body
// serves all the groups of cases below.
class ValuesKept : public ExchangeTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(ValuesKept, EveryValueIsStoredOrMarkedAsLeftOutByItsColumn)
{
    const KeptCase& c = GetParam();
    // The file starts without addresses, so the comparison with c.stored at the end covers what
    // the import added and nothing else.
    openFileWith({});
    const exchange::Source source = exchange::readSource(c.bytes);
    // The marks are made while reading, before anything is imported. The comparison is exact: the
    // order of the columns within an address counts as well as their names.
    EXPECT_EQ(source.valuesLeftOut, c.leftOut);
    const exchange::ImportResult result = exchange::importAddresses(source.addresses);
    // An expectation rather than an assertion, so a failed import still goes on to show which
    // records were stored.
    EXPECT_FALSE(result.failed) << result.message;
    EXPECT_EQ(stored(), c.stored);
}

// What "Name" means depends on the columns beside it. With only a first name beside it, it is the
// surname: "Krüger" and "Wilhelm" give "Wilhelm Krüger". With "Last Name" there too, as in the
// last case, it is the whole name: "Krüger" is stored as it stands and "First Name" is marked,
// because "Wilhelm" does not occur in it. Titles and suffixes are joined to a name built from
// parts, but are not added to a whole name.
const std::vector<KeptCase> firstNames = {
    {"a German list: Name beside Vorname is the surname",
     cp1252("Name;Vorname;Straße;PLZ;Ort\r\nKrüger;Wilhelm;Lerchenfeldstraße 14a;80538;München\r\n"),
     {record("Wilhelm Krüger", "", "Lerchenfeldstraße 14a", "80538", "München")},
     {{}}},
    {"the same as a spreadsheet's Unicode text, with a title",
     utf16le("Titel\tName\tVorname\tStraße\tPLZ\tOrt\r\nDr.\tKrüger\tWilhelm\tWeg 1\t80538\tMünchen\r\n"),
     {record("Dr. Wilhelm Krüger", "", "Weg 1", "80538", "München")},
     {{}}},
    {"an English list: Name beside First Name",
     "Name,First Name,Street,Postal Code,City\r\nArndt,Anna,Weg 1,89073,Ulm\r\n",
     {record("Anna Arndt", "", "Weg 1", "89073", "Ulm")},
     {{}}},
    {"Familienname and Vorname with a suffix",
     cp1252("Familienname;Vorname;Namenszusatz;Ort\r\nKrüger;Wilhelm;jun.;München\r\n"),
     {record("Wilhelm Krüger jun.", "", "", "", "München")},
     {{}}},
    {"Outlook: title and suffix with the name",
     outlook({{{"Title", "Dr."}, {"First Name", "Anna"}, {"Middle Name", "Maria"}, {"Last Name", "Arndt"},
               {"Suffix", "Jr."}, {"Home Street", "Weg 1"}, {"Home City", "Ulm"}, {"Home Postal Code", "89073"}}}),
     {record("Dr. Anna Maria Arndt Jr.", "", "Weg 1", "89073", "Ulm")},
     {{}}},
    {"German Outlook: Anrede and Suffix with the name",
     outlookDe({{{"Anrede", "Herr"}, {"Vorname", "Wilhelm"}, {"Nachname", "Krüger"}, {"Suffix", "jun."},
                 {"Straße privat", "Weg 1"}, {"Ort privat", "München"}, {"Postleitzahl privat", "80538"}}}),
     {record("Herr Wilhelm Krüger jun.", "", "Weg 1", "80538", "München")},
     {{}}},
    {"Google: the whole name beside its parts, a prefix it lacks marked",
     table(google,
           {{{"Name", "Anna Arndt"}, {"Given Name", "Anna"}, {"Family Name", "Arndt"}, {"Name Prefix", "Prof."},
             {"Address 1 - Street", "Weg 1"}, {"Address 1 - City", "Ulm"}, {"Address 1 - Postal Code", "89073"}}},
           ',', false),
     {record("Anna Arndt", "", "Weg 1", "89073", "Ulm")},
     {{"Name Prefix"}}},
    {"a whole name beside a first name it lacks: the first name marked",
     "Name,First Name,Last Name,City\r\nKrüger,Wilhelm,Krüger,Ulm\r\n",
     {record("Krüger", "", "", "", "Ulm")},
     {{"First Name"}}},
};
// The prefix becomes part of the full test name and keeps this group's cases apart from those of
// the other groups, which run the same test body.
INSTANTIATE_TEST_SUITE_P(FirstNames, ValuesKept, testing::ValuesIn(firstNames), caseName);

// A record has one addition line and one street line, so a company and a second street line
// compete for the addition line. A floor or building line below the street gives way to the
// company and is marked. A c/o or building line above the street is kept, and then it is the
// company that is marked.
const std::vector<KeptCase> secondStreetLines = {
    {"Thunderbird: a building line beside the company is marked",
     table(thunderbird,
           {{{"First Name", "Bert"}, {"Last Name", "Bauer"}, {"Organization", "Nordwind GmbH"},
             {"Work Address", "12 rue de la Paix"}, {"Work Address 2", "Bâtiment B"}, {"Work City", "Paris"},
             {"Work ZipCode", "75002"}}},
           ',', false),
     {record("Bert Bauer", "Nordwind GmbH", "12 rue de la Paix", "75002", "Paris")},
     {{"Work Address 2"}}},
    {"Thunderbird: a c/o line first keeps both street lines, the company marked",
     table(thunderbird,
           {{{"First Name", "Bert"}, {"Last Name", "Bauer"}, {"Organization", "Nordwind GmbH"},
             {"Work Address", "c/o Hausverwaltung Nord"}, {"Work Address 2", "Leipziger Str. 44"},
             {"Work City", "Leipzig"}, {"Work ZipCode", "04109"}}},
           ',', false),
     {record("Bert Bauer", "c/o Hausverwaltung Nord", "Leipziger Str. 44", "04109", "Leipzig")},
     {{"Organization"}}},
    {"Outlook: a building line first, the street second",
     outlook({{{"First Name", "Carl"}, {"Last Name", "Claus"}, {"Company", "Claus SA"},
               {"Business Street", "Bâtiment B"}, {"Business Street 2", "12 rue de la Paix"},
               {"Business City", "Paris"}, {"Business Postal Code", "75002"}}}),
     {record("Carl Claus", "Bâtiment B", "12 rue de la Paix", "75002", "Paris")},
     {{"Company"}}},
    {"German Outlook: a floor line beside the company is marked",
     outlookDe({{{"Vorname", "Dora"}, {"Nachname", "Dahl"}, {"Firma", "Krüger & Söhne"},
                 {"Straße geschäftlich", "Leipziger Str. 44"}, {"Straße geschäftlich 2", "3. Stock"},
                 {"Ort geschäftlich", "Leipzig"}, {"Postleitzahl geschäftlich", "04109"}}}),
     {record("Dora Dahl", "Krüger & Söhne", "Leipziger Str. 44", "04109", "Leipzig")},
     {{"Straße geschäftlich 2"}}},
    {"German Outlook: the business address and the office beside the home one are marked",
     outlookDe({{{"Vorname", "Fritz"}, {"Nachname", "Frey"}, {"Ort", "Büro 3"}, {"Straße geschäftlich", "Amt 3"},
                 {"Ort geschäftlich", "Kiel"}, {"Straße privat", "Heim 4"}, {"Ort privat", "Eutin"},
                 {"Postleitzahl privat", "23701"}}}),
     {record("Fritz Frey", "", "Heim 4", "23701", "Eutin")},
     {{"Straße geschäftlich", "Ort geschäftlich", "Ort"}}},
};
INSTANTIATE_TEST_SUITE_P(SecondStreetLines, ValuesKept, testing::ValuesIn(secondStreetLines), caseName);

// Here the line break sits inside one cell. The line that is not the street goes to the addition
// line, whether it stands above the street ("c/o Hausverwaltung Nord") or below it ("3. OG"). If
// "Zusatz" already fills that line, the street is still stored and the mark names the whole column
// "Strasse", though only "2. Stock" was left out. In the vCard the break is the two characters
// backslash and n, hence the doubled backslash in the literal.
const std::vector<KeptCase> streetsOverLines = {
    {"Outlook 365: a c/o line above the street",
     outlook({{{"First Name", "Gerd"}, {"Last Name", "Gast"},
               {"Home Street", "c/o Hausverwaltung Nord\r\nLerchenfeldstraße 14a"}, {"Home City", "München"},
               {"Home Postal Code", "80538"}}}),
     {record("Gerd Gast", "c/o Hausverwaltung Nord", "Lerchenfeldstraße 14a", "80538", "München")},
     {{}}},
    {"Outlook 365: the c/o line wins the addition line from the company",
     outlook({{{"First Name", "Gerd"}, {"Last Name", "Gast"}, {"Company", "Nordwind GmbH"},
               {"Business Street", "c/o Hausverwaltung Nord\r\nLerchenfeldstraße 14a"},
               {"Business City", "München"}, {"Business Postal Code", "80538"}}}),
     {record("Gerd Gast", "c/o Hausverwaltung Nord", "Lerchenfeldstraße 14a", "80538", "München")},
     {{"Company"}}},
    {"a spreadsheet: a floor line where the addition line is taken is marked",
     "Name;Zusatz;Strasse;PLZ;Ort\r\nHanna Hahn;Hinterhaus;\"2. Stock\nHauptstr. 5\";20095;Hamburg\r\n",
     {record("Hanna Hahn", "Hinterhaus", "Hauptstr. 5", "20095", "Hamburg")},
     {{"Strasse"}}},
    {"Google: the floor below the street",
     table(google,
           {{{"Name", "Ida Illig"}, {"Address 1 - Street", "Lerchenfeldstraße 14a\n3. OG"},
             {"Address 1 - City", "München"}, {"Address 1 - Postal Code", "80538"}}},
           ',', false),
     {record("Ida Illig", "3. OG", "Lerchenfeldstraße 14a", "80538", "München")},
     {{}}},
    {"Apple Contacts vCard 3.0: item1.ADR over two lines, ORG marked",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jung;Jan;;;\r\nFN:Jan Jung\r\nORG:Jung GmbH;\r\n"
     "item1.ADR;type=WORK;type=pref:;;c/o Hausverwaltung Nord\\nLerchenfeldstraße 14a;München;;80538;Germany\r\n"
     "item1.X-ABADR:de\r\nEND:VCARD\r\n",
     {record("Jan Jung", "c/o Hausverwaltung Nord", "Lerchenfeldstraße 14a", "80538", "München")},
     {{"ORG"}}},
};
INSTANTIATE_TEST_SUITE_P(StreetsOverLines, ValuesKept, testing::ValuesIn(streetsOverLines), caseName);

// An END:VCARD closes only the innermost open card. In the first case ORG and the home address
// follow the inner card's end, so a reader that stopped at the first END would lose "Markt 1". In
// the second, "Falsch 1" comes after one inner end and still belongs to Anton's card; "Ring 2"
// comes after two and is Lea Lang's. The next BEGIN then starts a second address, hence two empty
// lists of marks.
const std::vector<KeptCase> cardsInCards = {
    {"vCard 2.1: an AGENT's card inside, the outer card read on",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Kühn;Karl\r\nFN:Karl Kühn\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N:Assistent;Anton\r\nFN:Anton Assistent\r\nADR;WORK:;;Falscher Weg 9;Bonn;;53111;\r\nEND:VCARD\r\n"
     "ORG:Kühn KG\r\nADR;HOME:;;Markt 1;Jena;;07743;\r\nEND:VCARD\r\n",
     {record("Karl Kühn", "Kühn KG", "Markt 1", "07743", "Jena")},
     {{}}},
    {"vCard 2.1: a card inside a card inside the first card, the second card whole",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Lea Lang\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Anton\r\nAGENT:\r\nBEGIN:VCARD\r\n"
     "FN:Berta\r\nEND:VCARD\r\nADR:;;Falsch 1;Bonn;;53111;\r\nEND:VCARD\r\nADR:;;Ring 2;Ulm;;89073;\r\n"
     "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Max Mohn\r\nADR:;;Hof 3;Kiel;;24103;\r\nEND:VCARD\r\n",
     {record("Lea Lang", "", "Ring 2", "89073", "Ulm"), record("Max Mohn", "", "Hof 3", "24103", "Kiel")},
     {{}, {}}},
};
INSTANTIATE_TEST_SUITE_P(CardsInCards, ValuesKept, testing::ValuesIn(cardsInCards), caseName);

} // namespace
} // namespace exchange_testing
