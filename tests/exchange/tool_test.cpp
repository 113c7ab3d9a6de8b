// adressen-tool run as a process in the test's folder, as a script runs it:
// its exit codes and messages, import and export, and labels that are the
// program's own run's pages.

#include "tests/data/second_connection.h"
#include "tests/exchange/tool_fixture.h"
#include "tests/support/gui.h"

#include "reports/labels.h"
#include "runtime/files/keyed_file.h"
#include "runtime/startup/batch.h"
#include "runtime/threads/scheduler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>

// Starts the batch tool as a separate process through the fixture's tool() and judges it by what a
// script would see: exit code, standard output, standard error and the files it leaves. A test
// first puts its input into the fixture's folder, then runs one or more commands there, and reads
// the result back from the output's bytes, from the words of a PDF, or from the address file over
// a second connection. Folder and address file are shared by the runs within a test, so expected
// counts often build on the run before. The last test also prints labels inside the test process
// and compares the two PDFs.
extern char** environ;

namespace exchange_testing {
namespace {

// Code 1 stands for what the caller typed or the content of the file to import, code 2 for an
// address file that is not there or is none. The two can share a message: /dev/null as --file ends
// with 1, a path in a folder that does not exist with 2.
TEST_F(Tool, RefusesBadInputWithExitCode1AndFileErrorsWith2)
{
    // The length 10 is given because the bytes end in three NULs: built from the literal alone,
    // the string would stop at the first one and hold 7 bytes. The literal is split after \x7F
    // because E is a hex digit and would be read into the escape.
    data_testing::writeBytes(folder() / "binary.dat", std::string("\x7F" "ELF\2\1\1\0\0\0", 10));
    data_testing::writeBytes(folder() / "addresses.csv", "Name;Ort\nAnna;Bonn\n");
    // These 15 characters begin like a SQLite database but lack the NUL that ends its header
    // string and everything after it, so a look at the first letters alone would take the file for
    // a database.
    data_testing::writeBytes(folder() / "elsewhere.db", "SQLite format 3");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{}, 1, "No command given"},
        {{"print"}, 1, "Unknown command print"},
        {{"export", "--zip", "x"}, 1, "Unknown option --zip"},
        {{"export"}, 1, "either --csv FILE or --vcard FILE"},
        {{"labels", "--pdf", "l.pdf"}, 1, "labels needs a layout"},
        {{"labels", "LABELS99", "--pdf", "l.pdf"}, 1, "Unknown layout LABELS99"},
        {{"labels", "LABELS39"}, 1, "either --pdf FILE or --printer NAME"},
        {{"import"}, 1, "import needs the name of one file"},
        {{"import", "missing.csv"}, 1, "missing.csv does not exist"},
        {{"import", "binary.dat"}, 1, "binary data. Nothing was imported."},
        {{"import", "addresses.csv", "--encoding", "EBCDIC"}, 1, "Unknown encoding EBCDIC"},
        {{"import", "addresses.csv", "--columns", "name,telefon"}, 1, "Unknown column telefon"},
        {{"import", "addresses.csv", "--file", "/dev/null"}, 1, "names neither an address file nor a folder"},
        {{"export", "--csv", "out.csv"}, 2, "There is no address file"},
        {{"labels", "LABELS39", "--pdf", "l.pdf"}, 2, "There is no address file"},
        {{"list", "--pdf", "l.pdf", "--file", "nowhere/ADRESSEN.db"}, 2, "names neither an address file nor a folder: there is no folder"},
        {{"export", "--csv", "out.csv", "--file", "elsewhere.db"}, 2, "elsewhere.db is not an address file"},
        {{"export", "--csv", "out.csv", "--file", ""}, 1, "--file needs a value"},
        {{"export", "--csv", ""}, 1, "--csv needs a value"},
        {{"list", "--pdf", ""}, 1, "--pdf needs a value"},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool(c.arguments);
        std::string shown;
        for (const auto& a : c.arguments)
            shown += a + " ";
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << run.err;
        // The prefix names the program, so that a line in a script's mixed log can be traced to
        // it.
        EXPECT_TRUE(run.err.starts_with("adressen-tool: ")) << shown << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << run.err;
        // Standard output stays empty on a refusal: a script that captures it must not take an
        // error text for a result.
        EXPECT_EQ(run.out, "") << shown;
    }
    // Nothing refused made an address file.
    EXPECT_FALSE(data_testing::addressFileExists());
}

// The import source is good here and the file under the address file's own name is not, so the
// error can only be about the latter. Its bytes must come through unchanged: it may be somebody's
// data under the wrong name.
TEST_F(Tool, AFileThatIsNotAnAddressFileIsAFileError)
{
    data_testing::writeBytes(file(), "Name;Ort\nAnna;Bonn\n");
    data_testing::writeBytes(folder() / "addresses.csv", "Name;Ort\nAnna;Bonn\n");
    const ToolRun run = tool({"import", "addresses.csv"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("is not an address file"), std::string::npos) << run.err;
    EXPECT_EQ(data_testing::fileBytes(file()), "Name;Ort\nAnna;Bonn\n");
}

TEST_F(Tool, AnEmptyAddressFilePrintsNothing)
{
    // This makes a valid address file with no records, which is a different case from no file at
    // all: the exit code is 2 for both, but the message differs.
    data_testing::makeAddressFile({});
    // The content is a marker, not a real PDF. Both commands aim at this file, so one that opened
    // its output before finding nothing to print would have emptied it.
    data_testing::writeBytes(folder() / "earlier.pdf", "%PDF of an earlier run");
    for (const auto& arguments : {std::vector<std::string>{"labels", "LABEL412", "--pdf", "earlier.pdf"},
                                  std::vector<std::string>{"list", "--pdf", "earlier.pdf"}}) {
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("holds no address: nothing was printed"), std::string::npos) << run.err;
    }
    EXPECT_EQ(data_testing::fileBytes(folder() / "earlier.pdf"), "%PDF of an earlier run");
}

TEST_F(Tool, HelpListsTheCommands)
{
    const ToolRun run = tool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"import FILE", "export --csv FILE", "labels LAYOUT --pdf FILE", "list --pdf FILE", "--file PATH"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    // Help that was asked for is a result: it goes to standard output with code 0, whereas a call
    // with no command is refused with code 1 on standard error.
    EXPECT_EQ(run.err, "");
}

TEST_F(Tool, ImportsRepeatsWithSkipAndExportsTheFile)
{
    // The runs below name the same address file in two ways, by its folder and by its full path,
    // and give --file both before and after the command. The first run has to create the file in
    // the empty folder.
    std::filesystem::create_directory(folder() / "shared");
    // The bytes are Windows-1252 and not valid UTF-8. The literal is split after \xDF since the e
    // that follows is a hex digit. The second address has a line break inside its quoted street,
    // which the import must not take for the end of the row.
    data_testing::writeBytes(folder() / "in.csv",
                             "Vorname;Nachname;Stra\xDF" "e;PLZ;Ort\r\nZo\xEB;Zander;Weg 1;01067;Dresden\r\n"
                             "Anna;\xC4rger;\"Ring 2\nHof\";50667;K\xF6ln\r\n");
    ToolRun run = tool({"import", "in.csv", "--file", "shared"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 addresses added"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Windows-1252"), std::string::npos) << run.out;

    // The second address's street was split into two fields when it was stored. It must still be
    // recognised as present, so the comparison has to be made after that split, not on the raw
    // column.
    run = tool({"import", "in.csv", "--skip-existing", "--file", "shared/ADRESSEN.db"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("0 addresses added"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 were already in the file"), std::string::npos) << run.out;

    run = tool({"--file", "shared", "export", "--csv", "out.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Zoë came first in the source, but the export is in name order. First and last name have
    // become one field, the street's second line has moved to Zusatz, and the postal code keeps
    // its leading zero because it is text.
    EXPECT_EQ(data_testing::fileBytes(folder() / "out.csv"),
              "Name,Zusatz,Strasse,PLZ,Ort\r\nAnna Ärger,Hof,Ring 2,50667,Köln\r\nZoë Zander,,Weg 1,01067,Dresden\r\n");
    run = tool({"export", "--vcard", "out.vcf", "--file", "shared"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Empty parts keep their semicolons, since a part of ADR is known by its position: without
    // Zusatz, Zoë's line still has two semicolons before the street.
    EXPECT_EQ(data_testing::fileBytes(folder() / "out.vcf"),
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Ärger\r\nADR:;Hof;Ring 2;Köln;;50667;\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zoë Zander\r\nADR:;;Weg 1;Dresden;;01067;\r\nEND:VCARD\r\n");
}

TEST_F(Tool, RowsWithoutStreetPostalCodeOrCityAreLeftOutUnlessKeptAndCounted)
{
    data_testing::writeBytes(folder() / "in.csv", "Name;E-Mail;Strasse;PLZ;Ort\r\nAnna;a@example.org;Weg 1;53111;Bonn\r\n"
                                                  "Newsletter;n@example.org;;;\r\nBert;b@example.org;;;\r\n");
    // The rows run in order on one address file, and the import is not told to skip, so the stored
    // counts add up: 1 after the first run, then 1 + 3 = 4, with Anna in the file twice.
    const struct {
        std::vector<std::string> options;
        const char* said;
        size_t stored;
    } cases[] = {
        {{}, "1 address added to ", 1},
        {{"--keep-incomplete"}, "3 addresses added to ", 4},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"import", "in.csv"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ToolRun run = tool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        // Compares two truths: the note on rows left out must be there without the option and must
        // be missing with it. A plain search would check one direction only.
        EXPECT_EQ(run.out.find("; 2 without street, postal code or city left out (--keep-incomplete imports them)") !=
                      std::string::npos,
                  c.options.empty())
            << run.out;
        EXPECT_EQ(data_testing::SecondConnection().addresses().size(), c.stored);
    }
}

TEST_F(Tool, TheUsersChoicesOfEncodingSeparatorAndColumnsAreTaken)
{
    // Byte \xA4 is the currency sign in Windows-1252 and the euro sign in ISO 8859-15, so the
    // stored city shows whether the chosen encoding was used. The semicolon in the city and the
    // comma in the name would split the fields if the tab were not taken as the separator.
    data_testing::writeBytes(folder() / "in.txt", "Ort\tName\tTelefon\nGie\xDF" "en \xA4;\tM\xFCller, Eva\t123\n");
    // In the column list a dash drops the column at that place, here the telephone number. With
    // --header the first row is not an address, so one address is stored and not two.
    const ToolRun run = tool({"import", "in.txt", "--encoding", "windows-1252", "--separator", "tab", "--columns",
                              "ort,name,-", "--header"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    data_testing::SecondConnection stored;
    const auto addresses = stored.addresses();
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0], record("Müller, Eva", "", "", "", "Gießen ¤;"));
}

TEST_F(Tool, LongRunsShowHowFarTheyHaveGotOnATerminalAndNowhereElse)
{
    constexpr int count = 3000;
    std::string csv = "Name;Strasse;PLZ;Ort\n";
    for (int n = 1; n <= count; ++n) {
        // Adding 100000 and dropping the first digit pads to five digits: 7 becomes 100007, then
        // 00007. The names then sort in number order.
        const std::string s = std::to_string(100000 + n).substr(1);
        csv += "Name " + s + ";Weg " + s + ";" + s + ";Ort " + s + "\n";
    }
    data_testing::writeBytes(folder() / "in.csv", csv);
    // Every run twice: on a terminal, then as a script runs it. The import
    // skips what the first one added, and still goes through every address.
    const std::string labels = (folder() / "labels.pdf").string();
    const struct {
        std::vector<std::string> arguments;
        std::string said; // on standard output as a script runs it
    } runs[] = {
        {{"import", "in.csv", "--skip-existing"}, "0 addresses added to " + fileShown() + "; 3000 were already"},
        {{"labels", "LABELS39", "--pdf", "labels.pdf"}, "Labels 3 x 9 saved as PDF: " + labels + ".\n"},
        {{"labels", "LABEL38S", "--pdf", "labels.pdf"}, "Labels 3 x 8, suppress saved as PDF: " + labels + ".\n"},
        {{"list", "--pdf", "list.pdf"}, "Report by Name saved as PDF: " + (folder() / "list.pdf").string() + ".\n"},
    };
    const std::regex line("\r([0-9]+) of " + std::to_string(count) + " addresses");
    // Describes the whole of standard error: one or more counts, each written after a carriage
    // return, then a return, blanks and a last return. As regex_match must use up the entire text,
    // a stray message or a newline fails the test too.
    const std::regex shown("(\r[0-9]+ of [0-9]+ addresses)+\r( +)\r");
    for (const auto& [arguments, said] : runs) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        const ToolRun onTerminal = toolOnTerminal(arguments);
        EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.err;
        // Lines overwritten in place, then one of blanks that clears them.
        std::smatch whole;
        ASSERT_TRUE(std::regex_match(onTerminal.err, whole, shown)) << onTerminal.err;
        std::vector<long> counts;
        size_t longest = 0;
        for (auto at = std::sregex_iterator(onTerminal.err.begin(), onTerminal.err.end(), line);
             at != std::sregex_iterator(); ++at) {
            counts.push_back(std::stol((*at)[1]));
            // The match begins with the carriage return, which takes no room on the screen, hence
            // the 1 taken off. "3000 of 3000 addresses" gives 22.
            longest = std::max(longest, static_cast<size_t>(at->length() - 1));
        }
        // A bar that jumped straight to the end would pass the checks on order, so a lower bound
        // is needed as well. The upper one, 101, leaves room for every percent from 0 to 100.
        ASSERT_GE(counts.size(), 10u) << onTerminal.err;
        EXPECT_LE(counts.size(), 101u) << "more than one a percent";
        // Sorted with no two neighbours equal means strictly rising: a count shown twice would be
        // a wasted write to the terminal.
        EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()) &&
                    std::adjacent_find(counts.begin(), counts.end()) == counts.end())
            << onTerminal.err;
        EXPECT_EQ(counts.back(), count);
        // The closing blanks must cover the longest line shown, or its tail would remain on the
        // terminal in front of whatever is printed next.
        EXPECT_GE(static_cast<size_t>(whole[2].length()), longest);

        const ToolRun piped = tool(arguments);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        // The result goes to standard output, with no progress in it.
        EXPECT_TRUE(piped.out.starts_with(said)) << piped.out;
        EXPECT_EQ(onTerminal.out.find('\r'), std::string::npos) << onTerminal.out;
    }
    data_testing::SecondConnection stored;
    // Still 3000 and not 6000: the piped import skipped what the one on the terminal had added.
    EXPECT_EQ(stored.addresses().size(), static_cast<size_t>(count));
}

TEST_F(Tool, PrintsTheListToThePdfNamedAndRefusesAPrinterThatIsNotThere)
{
    data_testing::makeAddressFile({record("Zoë Zander", "", "Weg 1", "01067", "Dresden")});
    ToolRun run = tool({"list", "--pdf", "list.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The words are looked for with the > before and the closing tag after them, so that only a
    // complete word matches. The name is set as two words and is therefore sought as two.
    const std::string words = pdfWords(folder() / "list.pdf");
    for (const char* word : {">Zoë</word>", ">Zander</word>", ">Dresden</word>"})
        EXPECT_NE(words.find(word), std::string::npos) << word;

    // A printer that does not exist counts as a wrong argument, hence code 1, although the address
    // file is there and has an address to print.
    run = tool({"labels", "LABELS39", "--printer", "no printer of this name"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("There is no printer named no printer of this name."), std::string::npos) << run.err;
}

// Said as what was done, on standard output; a run whose lines all fit
// says nothing of them (the runs above).
TEST_F(Tool, ALabelRunSaysHowManyLinesItSetSmallerAndCut)
{
    // The three cities grow in width from one that fits to 25 capital W, so that one run yields
    // both counts.
    data_testing::makeAddressFile({record("Anna Meier", "", "Ring 1", "69117", "Heidelberg"),
                                   record("Bernd Roth", "", "Ring 2", "82467", "Garmisch-Partenkirchen"),
                                   record("Carla Wolf", "", "Ring 3", "99998", std::string(25, 'W'))});
    const ToolRun run = tool({"labels", "LABELSLAND75", "--pdf", "labels.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Labels Landscape 7 x 5 saved as PDF; 2 lines set smaller, 1 cut: " +
                           (folder() / "labels.pdf").string() + ".\n");
    const std::string words = pdfWords(folder() / "labels.pdf");
    // Shrinking and cutting must not cost the postal code: all three are still on the sheet, that
    // of the W line included.
    for (const char* code : {">69117</word>", ">82467</word>", ">99998</word>"})
        EXPECT_NE(words.find(code), std::string::npos) << code;
}

TEST_F(Tool, AFailedImportIsAFileErrorThatSaysHowManyWereAdded)
{
    data_testing::makeAddressFile({});
    data_testing::writeBytes(folder() / "in.csv", "Name;Ort\nAnna;Bonn\nBert;Berlin\n");
    // Another workstation is writing, for longer than the tool waits.
    data_testing::SecondConnection other;
    // BEGIN IMMEDIATE takes the write lock but lets others read, so the tool can open the file and
    // fails when it comes to write. The lock is held until the tool has ended and is given back
    // before the checks.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK) << other.lastError();
    const ToolRun run = tool({"import", "in.csv"});
    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("0 addresses were added before that"), std::string::npos) << run.err;
    EXPECT_EQ(other.addresses().size(), 0u);
}

TEST_F(Tool, LabelsAreThePagesOfTheProgramsOwnRun)
{
    constexpr int count = 10000;
    makeNumberedFile(count);

    // The program's run, printing to a file as Print Setup's "print to file" does.
    const auto own = folder() / "program.pdf";
    // The output file has to be set before the program begins, as the run prints to whatever is
    // set then.
    rt::printToPdfFile(own.string());
    rt::scheduler::beginProgram(reports::LABELS39);
    // beginProgram does not mean that the pages are done. The file may be read only after
    // programEnded, and the long limit allows for 10000 addresses.
    ASSERT_TRUE(testing_support::waitUntil([] { return rt::scheduler::programEnded(); }, 300000));
    ASSERT_TRUE(std::filesystem::exists(own));

    const ToolRun run = tool({"labels", "LABELS39", "--pdf", "labels.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string words = pdfWords(folder() / "labels.pdf");
    const std::string ownWords = pdfWords(own);
    // Compared by hand: a diff of two texts this long would not fit in memory.
    const auto [differs, _] = std::mismatch(words.begin(), words.end(), ownWords.begin(), ownWords.end());
    // Shows up to 100 bytes before the first difference and 200 in all, from both texts. The start
    // is held at 0, since a difference near the beginning would otherwise give a negative
    // position.
    EXPECT_TRUE(words == ownWords) << "first difference at byte " << differs - words.begin() << ": "
                                   << words.substr(std::max<long>(0, differs - words.begin() - 100), 200) << " / "
                                   << ownWords.substr(std::max<long>(0, differs - words.begin() - 100), 200);
    // 27 labels a sheet; every address on them.
    size_t pages = 0;
    for (size_t at = words.find("<page "); at != std::string::npos; at = words.find("<page ", at + 1))
        ++pages;
    // Rounds up: 370 full sheets take 9990 labels, and the last 10 need a sheet of their own, so
    // (10000 + 26) / 27 = 371.
    EXPECT_EQ(pages, static_cast<size_t>((count + 26) / 27));
    EXPECT_NE(words.find(">Name</word>"), std::string::npos);
    EXPECT_NE(words.find(">00001</word>"), std::string::npos);
    EXPECT_NE(words.find(">10000</word>"), std::string::npos);
}

} // namespace
} // namespace exchange_testing
