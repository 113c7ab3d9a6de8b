// CSV files as the common address books export them, imported into a real
// address file: Outlook (English and German headings), Google Contacts,
// Thunderbird and KAddressBook. Each layout's headings are written here as
// those programs name their columns; the rows fill a person's home
// address, a business address only, both, and a company without a person.

#include "exchange/stream.h"
#include "runtime/text/utf8.h"
#include "tests/exchange/address_book_layouts.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace exchange_testing {
namespace {

using Row = std::map<std::string, std::string>;

// One address book's export and what must come of it: the headings and rows make the file, the
// other two lists are compared with what the import reads and stores.
struct Layout {
    std::string label;
    std::vector<std::string> headings;
    // A row names only the cells it fills; csvOf writes the others empty.
    std::vector<Row> rows;
    std::vector<data::AdrRecord> stored; // in name order
    std::vector<std::string> leftOutSome; // some of the headings said to be left out
};

// Builds the whole file as UTF-8 text: the line of headings first, then one line per row, each
// with a cell for every heading.
std::string csvOf(const Layout& layout, char separator)
{
    std::string text;
    // Takes a function from heading to cell, so the heading line and the data lines share the same
    // quoting, separators and column order.
    const auto line = [&](const auto& cellOf) {
        // The separator is put before each cell but the first, so no line ends with one.
        for (size_t i = 0; i < layout.headings.size(); ++i)
            text += (i > 0 ? std::string(1, separator) : std::string()) + csvQuoted(cellOf(layout.headings[i]));
        text += "\r\n";
    };
    // For the first line, each heading is its own cell.
    line([](const std::string& heading) { return heading; });
    for (const Row& row : layout.rows)
        line([&row](const std::string& heading) {
            // find is used because the row is const and a missing heading must give an empty cell,
            // not an error.
            const auto at = row.find(heading);
            return at == row.end() ? std::string() : at->second;
        });
    return text;
}

// The rows fix which columns win. A home address goes before a business one: Carl is stored in
// Eutin, not Kiel. With only a business address, the company fills the addition, so Bert gets
// "Bauer GmbH", in the Google rows even in place of "3. Stock". Without a person, the company
// becomes the name, as for Dahl AG. Name parts are joined in the order first, middle, last.
// Google's Anna also has a line break inside a quoted cell. The arguments of record are name,
// addition, street, postal code and city.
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

// A layout together with the encoding its file is written in. The layout is held by value, so each
// case has its own copy.
struct LayoutCase {
    Layout layout;
    bool utf16; // saved as "Unicode text": UTF-16 with its mark, tabs between fields
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.layout.label << (c.utf16 ? " in UTF-16" : "");
}

// Joins the file fixture with a parameter of type LayoutCase. The class also serves a TEST_F
// below, which has no parameter and so must not call GetParam.
class AddressBooks : public ExchangeTest, public testing::WithParamInterface<LayoutCase> {};

// Follows one export all the way: text, bytes, recognised columns, import, and the records then in
// the address file.
TEST_P(AddressBooks, TheirAddressColumnsAreRecognisedAndWhatIsLeftOutIsNamed)
{
    const LayoutCase& c = GetParam();
    // Starts from a file without records, so that what is stored at the end comes from the import
    // alone.
    openFileWith({});
    // The separator goes with the encoding: tabs in UTF-16, commas in UTF-8. readSource is told
    // neither and has to find both from the bytes.
    const std::string bytes = c.utf16 ? utf16le(csvOf(c.layout, '\t')) : csvOf(c.layout, ',');
    const exchange::Source source = exchange::readSource(bytes);
    EXPECT_TRUE(source.addressColumns);
    // Headings are expected here even when no row fills them, like "Home Street 3": a column is
    // named as left out because it is not used, not because data was lost.
    for (const auto& heading : c.layout.leftOutSome)
        EXPECT_NE(std::find(source.leftOut.begin(), source.leftOut.end(), heading), source.leftOut.end()) << heading;
    // All four city headings are tried on every layout. Each layout has one of them; the others
    // are not in its file and pass without testing anything.
    for (const auto& used : {"Home City", "Ort privat", "Address 1 - City", "Home Address Locality"})
        EXPECT_EQ(std::find(source.leftOut.begin(), source.leftOut.end(), used), source.leftOut.end()) << used;
    const exchange::ImportResult result = exchange::importAddresses(source.addresses);
    EXPECT_FALSE(result.failed) << result.message;
    // Compares the complete contents, so a record too many fails as well as a missing or wrong
    // one. The expected lists must therefore be kept in name order.
    EXPECT_EQ(stored(), c.layout.stored);
}

// Six cases: each of the five layouts in UTF-8, then the first one again in UTF-16.
std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    for (const auto& layout : layouts)
        cases.push_back({layout, false});
    cases.push_back({layouts.front(), true});
    return cases;
}

// Test names may hold only letters, digits and underscores, so the blanks and commas of the label
// are dropped: "Outlook, English headings" becomes "OutlookEnglishheadings". The suffix keeps the
// UTF-16 case apart from the UTF-8 case with the same label, since names must be unique.
INSTANTIATE_TEST_SUITE_P(Exports, AddressBooks, testing::ValuesIn(layoutCases()), [](const auto& info) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // have for bytes outside ASCII.
    for (const char c : info.param.layout.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name + (info.param.utf16 ? "Utf16" : "");
});

// The opposite of the test above, and the two cases that come close to it but still count as
// having address columns.
TEST_F(AddressBooks, AFileWithoutStreetPostalCodeOrCityColumnsIsSaidToHaveNone)
{
    // "Name" is recognised and so is not among the headings left out; the other two are listed in
    // the order of the file.
    const exchange::Source names = exchange::readSource("Name;Telefon;E-Mail\nAnna;1;a@example.org\n");
    EXPECT_FALSE(names.addressColumns);
    EXPECT_EQ(names.leftOut, (std::vector<std::string>{"Telefon", "E-Mail"}));
    // One column that holds postal code and city together is enough.
    EXPECT_TRUE(exchange::readSource("Name;PLZ Ort\nAnna;89073 Ulm\n").addressColumns);
    EXPECT_TRUE(exchange::readSource("Anna;Weg 1;Ulm\n").addressColumns); // no headings: the record's order
}

} // namespace
} // namespace exchange_testing
