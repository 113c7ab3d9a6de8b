// adressen-tool envelopes, run as a process in the test's folder as a
// script runs it: its exit codes and messages, the envelope by any of its
// names (the user's own size among them), the sender's line, and the
// choice options that the other print commands take.

#include "tests/exchange/tool_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

namespace exchange_testing {
namespace {

// Runs the tool in two rounds, first with no address file present and then with three stored
// addresses and an envelope size of the user's own. Rows of arguments are checked against exit
// code, message and the PDF left behind. The two helpers read that PDF through the text pdfWords
// gives for it, one counting its page elements, the other taking the size of the first. A last run
// compares where two words stand in that text.
int pageCount(const std::filesystem::path& pdf)
{
    std::string words = pdfWords(pdf);
    int pages = 0;
    // The space after "<page" keeps a longer element name that begins alike from being counted.
    for (size_t at = words.find("<page "); at != std::string::npos; at = words.find("<page ", at + 1))
        ++pages;
    return pages;
}

// The page size poppler reads, in whole points.
std::string pageSize(const std::filesystem::path& pdf)
{
    // The match below holds iterators into this string, so it must be a named local that outlives
    // them.
    const std::string words = pdfWords(pdf);
    std::smatch match;
    // Without a page element the result is empty, which fails the caller's comparison instead of
    // throwing in stod.
    if (!std::regex_search(words, match, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re")))
        return {};
    return std::to_string(std::lround(std::stod(match[1]))) + " x " + std::to_string(std::lround(std::stod(match[2])));
}

TEST_F(Tool, EnvelopesRefuseBadInputWith1AndFileErrorsWith2AndPrintWhatIsChosen)
{
    // These rows run before any address file exists. A wrong argument must still give 1 and its
    // own message; only the last row, whose arguments are all valid, gets as far as the missing
    // file and gives 2.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message; // on standard error, or standard output when done
    } withoutFile[] = {
        {{"envelopes", "--pdf", "e.pdf"}, 1, "envelopes needs --envelope DL, C6, C5, C4, number10, monarch"},
        {{"envelopes", "--envelope", "B5", "--pdf", "e.pdf"}, 1, "Unknown envelope B5"},
        {{"envelopes", "DL", "--envelope", "DL", "--pdf", "e.pdf"}, 1, "envelopes takes no argument"},
        {{"envelopes", "--envelope", "DL", "--font-size", "14", "--pdf", "e.pdf"}, 1, "takes 10 to 12 points, not 14"},
        {{"envelopes", "--envelope", "DL", "--font-size", "elf", "--pdf", "e.pdf"}, 1, "not elf"},
        {{"envelopes", "--envelope", "DL", "--pdf", "e.pdf", "--printer", "x"}, 1, "not both"},
        {{"envelopes", "--envelope", "DL", "--sender", "", "--pdf", "e.pdf"}, 1, "--sender needs a value"},
        {{"envelopes", "--envelope", "DL", "--plz", "9-1", "--pdf", "e.pdf"}, 1, "are reversed"},
        {{"envelopes", "--envelope", "DL", "--pdf", "e.pdf"}, 2, "There is no address file"},
    };
    for (const auto& c : withoutFile) {
        const ToolRun run = tool(c.arguments);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder() / "e.pdf"));
    }

    makeNumberedFile(3);
    // A size of the user's own, as the chooser keeps it.
    const std::filesystem::path settings = folder() / "tool-home" / ".config" / "adressen";
    // An ofstream creates no directories, so without this the settings would silently not be
    // written.
    std::filesystem::create_directories(settings);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the tool starts. The size is in millimetres: 235 / 25.4 * 72 = 666.1 and 125 / 25.4 * 72 =
    // 354.3, hence the 666 x 354 points expected below.
    std::ofstream(settings / "envelopes.conf") << "[own]\nname=Vereinspost\nwidth=235\nheight=125\n";
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
        int pages;
        std::string size; // points
    } withFile[] = {
        {{"envelopes", "--envelope", "dl", "--pdf", "e.pdf"}, 0, "Envelopes DL saved as PDF", 3, "624 x 312"},
        {{"envelopes", "--envelope", "C4", "--pdf", "e.pdf"}, 0, "Envelopes C4 saved as PDF", 3, "918 x 649"},
        {{"envelopes", "--envelope", "number10", "--names", "Name 00002..Name 00002", "--pdf", "e.pdf"},
         0, "1 address of Namen", 1, "684 x 297"},
        {{"envelopes", "--envelope", "#10", "--font-size", "10", "--pdf", "e.pdf"}, 0, "Envelopes #10", 3, "684 x 297"},
        {{"envelopes", "--envelope", "Monarch", "--sender", "Verein, Postfach 1", "--pdf", "e.pdf"},
         0, "Envelopes Monarch", 3, "540 x 279"},
        {{"envelopes", "--envelope", "vereinspost", "--pdf", "e.pdf"}, 0, "Envelopes Vereinspost", 3, "666 x 354"},
        {{"envelopes", "--envelope", "C6", "--plz", "90000-99999", "--pdf", "e.pdf"}, 2, "No address of", 0, ""},
        {{"envelopes", "--envelope", "C5", "--printer", "no printer of this name"}, 1, "There is no printer named", 0,
         ""},
    };
    for (const auto& c : withFile) {
        // All rows write the same name: a PDF left by the row before would make the C6 row, which
        // must print nothing, seem to have made one.
        std::filesystem::remove(folder() / "e.pdf");
        const ToolRun run = tool(c.arguments);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.message), std::string::npos) << run.out << run.err;
        // A page count of 0 in a row means that no PDF may exist.
        EXPECT_EQ(std::filesystem::exists(folder() / "e.pdf"), c.pages > 0);
        if (c.pages > 0) {
            EXPECT_EQ(pageCount(folder() / "e.pdf"), c.pages);
            EXPECT_EQ(pageSize(folder() / "e.pdf"), c.size);
        }
    }
    // The sender's line above the address.
    tool({"envelopes", "--envelope", "DL", "--sender", "Verein, Postfach 1", "--pdf", "e.pdf"});
    const std::string words = pdfWords(folder() / "e.pdf");
    // The brackets make each search match a whole word. A missing sender gives npos, the largest
    // value, and so fails too.
    EXPECT_LT(words.find(">Postfach<"), words.find(">00001<"));
}

} // namespace
} // namespace exchange_testing
