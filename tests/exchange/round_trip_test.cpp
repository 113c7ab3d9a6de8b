// Export into CSV (each separator, with and without a byte order mark) and
// into vCard, import into an empty file: every address
// comes back byte for byte, awkward ones too. Each address is exported with
// a neighbour after it in name order, whose fields must not be swallowed.

#include "exchange/export.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace exchange_testing {
namespace {

struct RoundTrip {
    std::string label;
    data::AdrRecord address;
};


// No value may be longer than its field, since the test expects nothing to be cut. The full-length
// entry fills them exactly, counted in characters: 38 + 2 for the name, 29 + 1 for the addition
// line, 40 for the street, 5 for the postal code and 24 + 1 for the city.
const std::vector<RoundTrip> awkward = {
    {"only a name", record("Anna")},
    {"no name", record("", "", "Weg 1", "89073", "Ulm")},
    {"only an addition line", record("", "Hinterhaus")},
    {"leading zeros", record("Dresden Amt", "", "", "01067", "Dresden")},
    {"zeros only", record("Null", "", "0", "00000", "0")},
    {"separators", record("M\xC3\xBCller, Hans; Dr.", "a,b;c", "Weg 1, 2. OG", "", "Ulm; Donau")},
    {"quotes", record("\"Zum Anker\"", "O'Neill \"\"", "\"", "", "Bad \"Nord\"")},
    {"line-break escapes as text", record("Anna\\nBerta", "\\r\\n", "", "", "")},
    {"backslashes", record("C:\\Temp\\", "\\", "\\,\\;", "", "\\\\")},
    {"= at the end", record("Anna Quoted-Printable=", "=", "Weg 1=", "", "=3D")},
    {"what looks like the file's own lines", record("BEGIN:VCARD", "END:VCARD", "Name,Zusatz", "PLZ", "Ort")},
    {"U+FEFF at the start of a name", record("\xEF\xBB\xBF" "Anna", "", "", "", "\xEF\xBB\xBF")},
    {"a name that is only U+FEFF", record("\xEF\xBB\xBF")},
    {"umlauts and \xC3\x9F", record("J\xC3\xBCrgen \xC3\x96zt\xC3\xBCrk", "\xC3\x84rger", "Stra\xC3\x9F" "e", "", "M\xC3\xBCnchen")},
    {"emoji", record("\xF0\x9F\x8F\xA0 Haus", "\xF0\x9F\x98\x80", "", "", "K\xC3\xB6ln \xF0\x9F\x8D\xBA")},
    {"blanks at the start", record("  Anna", " c/o", "   Weg", "", " Ulm")},
    {"a street that reads as an addition line beside one",
     record("Eva Ernst", "Nordwind GmbH", "c/o Amt 3. Stock", "", "Kiel")},
    {"a name with the words of a title", record("Dr. Wilhelm Kr\xC3\xBCger jun.", "Hof", "Bei den M\xC3\xBChren 5")},
    {"full-length fields", record(std::string(38, 'n') + "\xC3\xA4\xF0\x9F\x98\x80", std::string(29, 'z') + "\xC3\xBC",
                                  std::string(40, 's'), "99999", std::string(24, 'o') + "\xC3\x9F")},
    {"full-length fields of letters of four bytes",
     record([] {
         // Forty characters but 160 bytes, so a width counted in bytes would cut the name and fail
         // the test.
         std::string name;
         for (int i = 0; i < 40; ++i)
             name += "\xF0\x9F\x98\x80";
         return name;
     }())},
};

struct Layout {
    // Goes into the test's name unfiltered, so it may hold only letters and digits.
    const char* label;
    exchange::ExportOptions options;
};

// CSV with each separator, once with the mark spreadsheets look for; vCard.
const Layout layouts[] = {
    {"Csv", {exchange::Format::Csv, ',', false}},
    {"CsvSemicolonBom", {exchange::Format::Csv, ';', true}},
    {"CsvTab", {exchange::Format::Csv, '\t', false}},
    {"Vcard", {exchange::Format::Vcard, ',', false}},
};

struct FormatCase {
    RoundTrip address;
    Layout layout;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.address.label << " as " << c.layout.label;
}

class RoundTrips : public ExchangeTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(RoundTrips, ExportThenImportGivesEveryAddressBackByteForByte)
{
    const FormatCase& c = GetParam();
    // Every field is filled, so a loss in any of them shows.
    const data::AdrRecord neighbour = record("\xEF\xBF\xBF" "Zacharias", "Zusatz", "Zeile 9", "99999", "Zell");
    openFileWith({c.address.address, neighbour});
    // The expected records are read back from the file rather than taken from the case, so the
    // comparison does not depend on the order in which the two are stored.
    const auto original = stored();
    ASSERT_EQ(original.size(), 2u);
    std::string text;
    // Each piece is only a view, so its characters are copied into text at once.
    const exchange::ExportResult exported = exchange::exportAddresses(c.layout.options, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    ASSERT_EQ(exported.exported, 2);
    // The first file is closed and removed before the next is opened, so the records compared at
    // the end can only come from the exported text.
    rt::closeFile(data::ADR);
    data_testing::removeAddressFile();

    openFileWith({});
    const exchange::Source source = exchange::readSource(text);
    // readSource is told nothing but the text, so it has to recognise the format itself, even
    // where a CSV value reads BEGIN:VCARD.
    EXPECT_EQ(source.format, c.layout.options.format);
    if (source.format == exchange::Format::Csv) {
        EXPECT_EQ(source.separator, c.layout.options.separator);
    }
    const exchange::ImportResult result = exchange::importAddresses(source.addresses);
    EXPECT_EQ(result.added, 2) << text;
    EXPECT_EQ(result.cut, 0);
    EXPECT_EQ(stored(), original) << text;
}

// Pairs each layout with each address, 4 times 20 cases, the layouts in the outer loop.
std::vector<FormatCase> formatCases()
{
    std::vector<FormatCase> cases;
    for (const auto& layout : layouts)
        for (const auto& address : awkward)
            cases.push_back({address, layout});
    return cases;
}

// formatCases runs while the program's static objects are set up, so awkward and layouts must be
// defined above this point.
INSTANTIATE_TEST_SUITE_P(Awkward, RoundTrips, testing::ValuesIn(formatCases()), [](const auto& info) {
    std::string name = info.param.layout.label;
    // A label may hold bytes above 0x7F, as the one with \xC3\x9F does; isalnum is undefined for
    // negative values, hence the cast.
    for (const char c : info.param.address.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
});

} // namespace
} // namespace exchange_testing
