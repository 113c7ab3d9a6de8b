// Export as it reads: the same bytes as the whole file's text built at
// once, in pieces however many addresses there are, and the separators and
// byte-order mark a spreadsheet asks for, through the batch program too.

#include "tests/exchange/tool_fixture.h"

#include "exchange/export.h"
#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

namespace exchange_testing {
namespace {

// Addresses with what a writer can get wrong: separators, quotes, line
// breaks, blanks at the ends, backslashes, "=" at the end, a byte-order
// mark inside a value, umlauts, emoji, fields at full length.
std::vector<data::AdrRecord> awkward()
{
    // Six records, the number the batch program has to report further down. The last one has no
    // name and must be exported all the same.
    return {
        record("Ärger, Anna", "c/o \"B\"; Hof", "Weg 1\\2", "01067", "Köln"),
        record("Tab\tTina", "Zeile 1\nZeile 2", "Ring 3=", "D-123", "Bonn"),
        record("\xEF\xBB\xBF" "Mark", "", "", "", ""),
        record("Zoë Žižek 😀", "", "", "", ""),
        record(std::string(40, 'W'), std::string(30, 'z'), std::string(40, 's'), "12345", std::string(25, 'o')),
        record("", "ohne Namen", "Gasse 4", "", "Ulm"),
    };
}

// Exports the open address file and joins the pieces as they come. The receiver returns true each
// time to say that its piece was taken, so writeFailed has to stay false. piecesWritten may be
// left null when the count doesn't matter.
std::string streamed(const exchange::ExportOptions& options, size_t* piecesWritten = nullptr)
{
    std::string out;
    size_t pieces = 0;
    const auto result = exchange::exportAddresses(options, [&out, &pieces](std::string_view piece) {
        out += piece;
        ++pieces;
        return true;
    });
    EXPECT_FALSE(result.readFailed) << rt::errorText();
    EXPECT_FALSE(result.writeFailed);
    if (piecesWritten)
        *piecesWritten = pieces;
    return out;
}

// The text to compare with: all addresses read into memory and formatted at once, with the default
// options. Like streamed() it needs the address file open.
std::string wholeText(exchange::Format format)
{
    std::vector<exchange::Address> addresses;
    EXPECT_TRUE(exchange::readAllAddresses(addresses)) << rt::errorText();
    return exchange::exportText(addresses, format);
}

using Export = Tool;

TEST_F(Export, WritesTheSameBytesAsTheWholeTextInPieces)
{
    // First the awkward records alone, then with 3000 plain ones added, which is more than one
    // piece holds.
    for (const int many : {0, 3000}) {
        SCOPED_TRACE(many);
        openFileWith(awkward());
        std::vector<exchange::Address> more;
        for (int n = 0; n < many; ++n)
            more.push_back({"Name " + std::to_string(n), "", "Weg " + std::to_string(n), "01067", "Dresden"});
        // Were any of them turned away, the export would be shorter than this test means it to be.
        ASSERT_EQ(exchange::importAddresses(more).added, many);
        for (const auto format : {exchange::Format::Csv, exchange::Format::Vcard}) {
            exchange::ExportOptions options;
            options.format = format;
            size_t pieces = 0;
            // Compared inside EXPECT_TRUE, so that a difference doesn't print two texts of some
            // 3000 addresses.
            EXPECT_TRUE(streamed(options, &pieces) == wholeText(format));
            // Both sides are truth values: six addresses must come in no more than one piece, 3006
            // in several.
            EXPECT_EQ(pieces > 1, many > 0) << pieces;
        }
        // Closed first, then removed, so that the next round builds its file from nothing.
        rt::closeFile(data::ADR);
        data_testing::removeAddressFile();
    }
}

TEST_F(Export, TakesTheSeparatorAndTheMarkASpreadsheetAsksFor)
{
    // The first name holds a semicolon and the second a tab, so each separator calls for quotes
    // somewhere else: with ';' around "Ärger; Anna", with a tab around Tina's name, with a comma
    // around neither. The Zusatz has quotes of its own and is quoted each time.
    openFileWith({record("Ärger; Anna", "c/o \"B\"", "", "", "Köln"), record("Tab\tTina", "", "Weg 1", "01067", "Dresden")});
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        char separator;
        bool byteOrderMark;
        std::string expected;
    } cases[] = {
        {',', false, "Name,Zusatz,Strasse,PLZ,Ort\r\nÄrger; Anna,\"c/o \"\"B\"\"\",,,Köln\r\nTab\tTina,,Weg 1,01067,Dresden\r\n"},
        {';', false, "Name;Zusatz;Strasse;PLZ;Ort\r\n\"Ärger; Anna\";\"c/o \"\"B\"\"\";;;Köln\r\nTab\tTina;;Weg 1;01067;Dresden\r\n"},
        {'\t', false, "Name\tZusatz\tStrasse\tPLZ\tOrt\r\nÄrger; Anna\t\"c/o \"\"B\"\"\"\t\t\tKöln\r\n\"Tab\tTina\"\t\tWeg 1\t01067\tDresden\r\n"},
        {',', true, mark + "Name,Zusatz,Strasse,PLZ,Ort\r\nÄrger; Anna,\"c/o \"\"B\"\"\",,,Köln\r\nTab\tTina,,Weg 1,01067,Dresden\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + (c.byteOrderMark ? " with the mark" : ""));
        exchange::ExportOptions options;
        options.separator = c.separator;
        options.byteOrderMark = c.byteOrderMark;
        EXPECT_EQ(streamed(options), c.expected);
    }
    // Relies on the first case being the comma without a mark.
    EXPECT_EQ(cases[0].expected, wholeText(exchange::Format::Csv)) << "the default is today's";
}

TEST_F(Export, TheBatchProgramWritesTodaysBytesAndTakesTheOptions)
{
    openFileWith(awkward());
    // Both texts are made while the file is open here; it is closed before the batch program, a
    // process of its own, works on it.
    const std::string csv = wholeText(exchange::Format::Csv);
    const std::string vcard = wholeText(exchange::Format::Vcard);
    rt::closeFile(data::ADR);
    const struct {
        std::vector<std::string> arguments;
        std::string expected;
    } runs[] = {
        {{"export", "--csv", "out"}, csv},
        {{"export", "--vcard", "out"}, vcard},
        {{"export", "--csv", "out", "--bom"}, "\xEF\xBB\xBF" + csv},
        {{"export", "--csv", "out", "--separator", "comma"}, csv},
    };
    // The runs write to the same "out" one after the other, so each has to replace the file of the
    // one before.
    for (const auto& [arguments, expected] : runs) {
        SCOPED_TRACE(arguments.back());
        const ToolRun run = tool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "6 addresses exported to " + (folder() / "out").string() + ".\n");
        EXPECT_TRUE(data_testing::fileBytes(folder() / "out") == expected) << data_testing::fileBytes(folder() / "out");
    }
    // Only the start of the heading row is checked, enough to see which separator was taken: the
    // word's first letter tells ';' from the tab.
    for (const char* separator : {"semicolon", "tab"}) {
        const ToolRun run = tool({"export", "--csv", "out", "--separator", separator});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string header = std::string("Name") + (separator[0] == 's' ? ';' : '\t') + "Zusatz";
        EXPECT_TRUE(data_testing::fileBytes(folder() / "out").starts_with(header)) << separator;
    }
    // The mark and the separator belong to CSV, so with --vcard they are refused, even "tab",
    // which was accepted just above. "pipe" is no separator the program knows. Each has to end
    // with exit code 1 and a message.
    for (const auto& arguments : {std::vector<std::string>{"export", "--vcard", "out", "--bom"},
                                  std::vector<std::string>{"export", "--vcard", "out", "--separator", "tab"},
                                  std::vector<std::string>{"export", "--csv", "out", "--separator", "pipe"}}) {
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_FALSE(run.err.empty());
    }
}

} // namespace
} // namespace exchange_testing
