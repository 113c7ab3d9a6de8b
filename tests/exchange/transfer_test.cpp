// Import into and export from a real address file: the encodings and the
// user's choices, repeating with "skip addresses already in the file", a
// failure part-way, and export then import giving back the same file.

#include "tests/data/second_connection.h"
#include "tests/exchange/exchange_fixture.h"

#include "exchange/encoding.h"
#include "exchange/vcard.h"
#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace exchange_testing {
namespace {

using exchange::Encoding;

// Text that is valid UTF-8, plain ASCII included, is taken as UTF-8. Otherwise single bytes
// decide: \x84 and \x93 are quotation marks in Windows-1252 alone and outweigh \xA4, which by
// itself points to ISO 8859-15 and its euro sign. With neither, Windows-1252 is the fallback, also
// for \xC3\x28, where the second byte cannot continue the first.
TEST(Encodings, AreRecognisedFromTheBytes)
{
    const struct {
        std::string bytes;
        Encoding encoding;
    } cases[] = {
        {"Name;Ort\nAnna;Bonn\n", Encoding::Utf8},
        {"M\xC3\xBCller", Encoding::Utf8},
        {"\xEF\xBB\xBFM\xC3\xBCller", Encoding::Utf8Bom},
        {"M\xFCller", Encoding::Windows1252},
        {"\x84Zitat\x93 M\xFCller \xA4", Encoding::Windows1252}, // its own quotes decide
        {"M\xFCller \xA4", Encoding::Iso8859_15},
        {"\xC3\x28", Encoding::Windows1252}, // malformed UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::detectEncoding(c.bytes), c.encoding) << c.bytes;
}

TEST(Encodings, TheUsersChoiceOverridesWhatIsRecognised)
{
    // \xFC is ü in both encodings and tells nothing, while \xA4 differs: read as recognised it is
    // the euro sign, read as Windows-1252 the currency sign.
    const std::string bytes = "Name;Ort\nM\xFCller \xA4;Bonn\n";
    EXPECT_EQ(exchange::readSource(bytes).addresses.at(0).name, "Müller €");
    exchange::SourceChoices choices;
    choices.encoding = Encoding::Windows1252;
    EXPECT_EQ(exchange::readSource(bytes, choices).addresses.at(0).name, "Müller ¤");
    // UTF-8 text read as Windows-1252 shows what the user asked for.
    EXPECT_EQ(exchange::readSource("Name;Ort\nM\xC3\xBCller;Bonn\n", choices).addresses.at(0).name, "MÃ¼ller");
}

TEST(Mapping, TheUsersColumnsOverrideTheHeadings)
{
    const std::string bytes = "Ort;Name;Strasse\nBonn;Anna;Weg 1\n";
    // The headings decide, not the order of the columns: Ort stands first in the text and last in
    // the address.
    EXPECT_EQ(exchange::readSource(bytes).addresses.at(0), (exchange::Address{"Anna", "", "Weg 1", "", "Bonn"}));
    exchange::SourceChoices choices;
    // The false says that there is no heading row. The fields go by position: the first column
    // becomes the name, the second is dropped and the third becomes the city, so "Bonn;Anna;Weg 1"
    // gives the name Bonn and the city Weg 1.
    choices.mapping = exchange::Mapping{false, {exchange::Field::Name, exchange::Field::None, exchange::Field::Ort}};
    const auto addresses = exchange::readSource(bytes, choices).addresses;
    ASSERT_EQ(addresses.size(), 2u); // the heading row is an address now
    EXPECT_EQ(addresses[1], (exchange::Address{"Bonn", "", "", "", "Weg 1"}));
}

TEST(Separators, AreTheOnesTheLinesAgreeOn)
{
    // The fourth text has one semicolon in each of its lines, but a bare comma only in the last,
    // so the semicolon wins. Separators within quotes do not count, as the fifth shows. The result
    // 0 means that no separator was found.
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {"a,b,c\nd,e,f\n", ','},
        {"a;b;c\nd;e;f\n", ';'},
        {"a\tb\tc\nd\te\tf\n", '\t'},
        {"Name;Ort\n\"Meier, Hans\";Bonn\nM\xC3\xBCller, Eva;K\xC3\xB6ln\n", ';'}, // commas inside names
        {"\"a;b\",c\n\"d;e\",f\n", ','},                                        // semicolons inside quotes
        {"just words\nand more\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::detectSeparator(c.text), c.separator) << c.text;
}

class Transfer : public ExchangeTest {};

// Gives addresses that differ in name, street and postal code: 7 becomes Name007, Weg 007 and
// 1007. Up to 999 the padded names sort in number order, so lists read back by name can be
// compared directly.
std::vector<exchange::Address> numbered(int count)
{
    std::vector<exchange::Address> addresses;
    for (int n = 1; n <= count; ++n) {
        const std::string s = std::to_string(1000 + n).substr(1);
        addresses.push_back({"Name" + s, "", "Weg " + s, "1" + s, "Ort"});
    }
    return addresses;
}

TEST_F(Transfer, AnImportStepByStepCommitsATransactionAtEachStepAndACancelKeepsThem)
{
    openFileWith({});
    const auto addresses = numbered(7);
    exchange::ImportOptions options;
    // With at most 3 to a transaction, 7 addresses take three steps, ending at 3, 6 and 7.
    options.largestBatch = 3;
    exchange::Importer stopped(addresses, options);
    for (long done : {3L, 6L}) {
        ASSERT_TRUE(stopped.step());
        EXPECT_EQ(stopped.done(), done);
        EXPECT_EQ(rt::recordCount(data::ADR), done) << "committed at each step";
        EXPECT_FALSE(stopped.finished());
    }
    // The cancel comes between two steps, where no transaction is open. The next step returns
    // false without adding anything, and the six addresses committed before it stay.
    stopped.cancel();
    EXPECT_FALSE(stopped.step());
    EXPECT_TRUE(stopped.result().cancelled);
    EXPECT_EQ(stopped.result().added, 6);
    EXPECT_EQ(rt::recordCount(data::ADR), 6);

    // To the end, with the skip: a cancel after the last step cancels nothing.
    options.skipExisting = true;
    exchange::Importer whole(addresses, options);
    int steps = 0;
    // step() returns true for each batch it handled, the last short one too, and false once
    // nothing is left: three times true here, for 3, 3 and 1. Skipped addresses take up room in a
    // batch like added ones.
    while (whole.step())
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(whole.finished());
    // The work is complete by now, so the result must not claim to be cancelled: that would tell
    // the user that something is missing.
    whole.cancel();
    EXPECT_FALSE(whole.result().cancelled);
    EXPECT_EQ(whole.result().added, 1);
    EXPECT_EQ(whole.result().skipped, 6);
    EXPECT_EQ(rt::recordCount(data::ADR), 7);
}

TEST_F(Transfer, RepeatingWithSkipAddsNothing)
{
    // Equal in every field to the second of the numbered addresses, so the first import finds one
    // of its five already there.
    openFileWith({record("Name002", "", "Weg 002", "1002", "Ort")});
    const auto addresses = numbered(5);
    exchange::ImportOptions skip;
    skip.skipExisting = true;
    auto first = exchange::importAddresses(addresses, skip);
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(first.skipped, 1);
    auto again = exchange::importAddresses(addresses, skip);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 5);
    EXPECT_EQ(rt::recordCount(data::ADR), 5);
    // Without the option every address is added, as asked.
    EXPECT_EQ(exchange::importAddresses(addresses).added, 5);
    EXPECT_EQ(rt::recordCount(data::ADR), 10);
}

// Leaving them out is asked for; one street, postal code or city is enough
// to go in. They count as done, so that the progress reaches the total.
TEST_F(Transfer, AddressesWithoutStreetPostalCodeOrCityAreLeftOutWhenAsked)
{
    // A Zusatz alone, as Bert has, does not make an address, and neither do fields holding nothing
    // but blanks, as with Emil. A missing name does not matter as long as there is a city.
    const struct {
        exchange::Address address;
        bool goesIn;
    } cases[] = {
        {{"Anna", "", "Weg 1", "", ""}, true},  {{"Bert", "c/o Meier", "", "", ""}, false},
        {{"Carl", "", "", "53111", ""}, true},  {{"Dora", "", "", "", "Ulm"}, true},
        {{"Emil", "", "  ", " ", ""}, false},   {{"", "", "", "", "Bonn"}, true},
        {{"Fritz", "", "", "", ""}, false},
    };
    std::vector<exchange::Address> addresses;
    std::vector<std::string> kept;
    for (const auto& c : cases) {
        addresses.push_back(c.address);
        if (c.goesIn)
            kept.push_back(c.address.name);
    }
    // The stored names are compared as a list and come back in name order, so the expected ones
    // are sorted too: the empty name first, then Anna, Carl and Dora.
    std::sort(kept.begin(), kept.end());
    exchange::ImportOptions options;
    // Fewer than the seven addresses, so that the ones left out are spread over two batches and
    // the counts must carry over from one to the next.
    options.largestBatch = 4;
    options.leaveOutWithoutAddress = true;
    openFileWith({});
    exchange::Importer importer(addresses, options);
    while (importer.step()) {
    }
    // Of the seven, four go in and three are left out, and done() still reaches 7.
    EXPECT_EQ(importer.result().added, static_cast<long>(kept.size()));
    EXPECT_EQ(importer.result().withoutAddress, static_cast<long>(addresses.size() - kept.size()));
    EXPECT_EQ(importer.done(), static_cast<long>(addresses.size()));
    std::vector<std::string> names;
    for (const auto& record : stored())
        names.push_back(record.NAME.clip());
    EXPECT_EQ(names, kept);

    // Without the option every address is added, as asked.
    const auto all = exchange::importAddresses(addresses);
    EXPECT_EQ(all.added, static_cast<long>(addresses.size()));
    EXPECT_EQ(all.withoutAddress, 0);
}

TEST_F(Transfer, SkipComparesTheFieldsAsTheyWouldBeStored)
{
    // Longer than the name field holds. The stored name is cut, and the same name with "more" at
    // its end is cut to the same text, so it must be found as already present. "Bonn " likewise
    // equals Bonn once stored.
    const std::string longName(60, 'n');
    openFileWith({record(longName), record("Anna", "", "", "", "Bonn")});
    exchange::ImportOptions skip;
    skip.skipExisting = true;
    const auto result = exchange::importAddresses(
        {{longName + "more", "", "", "", ""}, {"Anna", "", "", "", "Bonn "}, {"Anna", "", "", "", "Berlin"}}, skip);
    EXPECT_EQ(result.added, 1); // only the one in another city
    EXPECT_EQ(result.skipped, 2);
}

TEST_F(Transfer, AFailurePartWaySaysHowManyWereAddedAndTheRepeatCompletesIt)
{
    openFileWith({});
    const auto addresses = numbered(7);
    data_testing::SecondConnection other;
    // Keeps the wait for the locked file short, as the lock taken below is not released until the
    // import has given up.
    rt::setBusyTimeout(20);
    exchange::ImportOptions options;
    options.largestBatch = 3;
    // Another workstation takes the file after the first transaction.
    options.progress = [&other](long done, long) {
        if (done == 3) {
            EXPECT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK) << other.lastError();
        }
        return true;
    };
    const auto failed = exchange::importAddresses(addresses, options);
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.added, 3);
    EXPECT_NE(failed.message.find("3 addresses were added"), std::string::npos) << failed.message;
    // The other connection has to let go first: the count that follows and the repeated import
    // both need the file.
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(rt::recordCount(data::ADR), 3);

    exchange::ImportOptions skip;
    skip.skipExisting = true;
    // The repeat gets the complete list again, not the remainder. The skip passes over the 3 that
    // are there and adds the missing 4, and the comparison at the end shows no gap and no
    // duplicate.
    const auto repeated = exchange::importAddresses(addresses, skip);
    EXPECT_FALSE(repeated.failed) << repeated.message;
    EXPECT_EQ(repeated.added, 4);
    EXPECT_EQ(repeated.skipped, 3);
    std::vector<data::AdrRecord> expected;
    for (const auto& a : addresses)
        expected.push_back(record(a.name, a.zusatz, a.strasse, a.plz, a.ort));
    EXPECT_EQ(stored(), expected);
}

TEST_F(Transfer, TellsHowFarItHasGotAndStopsWhenAskedKeepingWhatWasBefore)
{
    openFileWith({});
    std::vector<long> reported;
    exchange::ImportOptions options;
    // 450 addresses make just three transactions, of 200, 200 and 50, so a hundred reports can
    // only be reached if progress is also told from inside them.
    options.largestBatch = 200;
    options.progress = [&reported](long done, long total) {
        EXPECT_EQ(total, 450);
        reported.push_back(done);
        return true;
    };
    EXPECT_EQ(exchange::importAddresses(numbered(450), options).added, 450);
    // Inside the transactions too, once a hundredth at least.
    EXPECT_GE(reported.size(), 100u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 450);

    long stoppedAt = 0;
    // Returning false stops the import. The first report at 300 or more falls inside the second
    // transaction, which ends at 400, so the stop comes in the middle of a batch.
    options.progress = [&stoppedAt](long done, long) {
        stoppedAt = done;
        return done < 300;
    };
    const auto cancelled = exchange::importAddresses(numbered(450), options);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_GE(stoppedAt, 300);
    EXPECT_LT(stoppedAt, 450);
    // What the open transaction had added up to the stop is committed, not rolled back: the count
    // equals the last report and is not 200. The skip is off, so these come on top of the 450 from
    // before.
    EXPECT_EQ(cancelled.added, stoppedAt);
    EXPECT_EQ(rt::recordCount(data::ADR), 450 + stoppedAt);
}

TEST_F(Transfer, CsvExportIsUtf8WithAHeaderRowInNameOrder)
{
    // Stored in the wrong order on purpose. Ä must sort before Z, which a comparison of the UTF-8
    // bytes would get wrong, as Ä begins with \xC3. The comma and the quotes force quoting, with
    // the inner quotes doubled.
    openFileWith({record("Zoe", "", "Weg 1", "01067", "Dresden"), record("Ärger, Anna", "c/o \"B\"", "", "", "Köln")});
    std::vector<exchange::Address> addresses;
    ASSERT_TRUE(exchange::readAllAddresses(addresses));
    EXPECT_EQ(exchange::exportText(addresses, exchange::Format::Csv),
              "Name,Zusatz,Strasse,PLZ,Ort\r\n\"Ärger, Anna\",\"c/o \"\"B\"\"\",,,Köln\r\nZoe,,Weg 1,01067,Dresden\r\n");
}

TEST_F(Transfer, VcardExportIsVersion4WithFoldedLines)
{
    const std::string zusatz(30, 'z');
    // "ADR:;" is 5 bytes, the Zusatz and its semicolon 31 and the street's s 38, together 74, so
    // the ä takes bytes 75 and 76. A break after 75 bytes would cut it in two, so the line has to
    // end at 74 and the ä starts the next one, after the blank that marks a continuation.
    const std::string street = std::string(38, 's') + "ä"; // the fold falls inside the ä
    const std::string text = exchange::exportText({{"Bäcker; Bob", zusatz, street, "12345", "Ort"}}, exchange::Format::Vcard);
    const std::string adr = "ADR:;" + zusatz + ";" + street + ";Ort;;12345;";
    ASSERT_EQ(adr.substr(74, 2), "ä");
    EXPECT_EQ(text, "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bäcker\\; Bob\r\n" + adr.substr(0, 74) + "\r\n " + adr.substr(74) +
                        "\r\nEND:VCARD\r\n");
}

TEST_F(Transfer, ExportThenImportGivesBackTheSameFile)
{
    // Picked for what a format could lose: commas, quotes, semicolons and a backslash that need
    // escaping, long fields that require folding in a vCard, a character of four UTF-8 bytes,
    // leading blanks, and an address with just a name.
    const std::vector<data::AdrRecord> records = {
        record("Ärger, Anna", "c/o \"B\"; Hof", "Weg 1\\2", "01067", "Köln"),
        record(std::string(40, 'W'), std::string(30, 'z'), std::string(40, 's'), "D-123", std::string(25, 'o')),
        record("Zoë Žižek 😀", "", "", "", ""),
        record("  Blank", "", "Ring 3", "", "Bonn"),
    };
    for (const auto format : {exchange::Format::Csv, exchange::Format::Vcard}) {
        openFileWith(records);
        // Read back from the file instead of using the records above, so that both sides of the
        // comparison have gone through storage.
        const auto original = stored();
        std::vector<exchange::Address> addresses;
        ASSERT_TRUE(exchange::readAllAddresses(addresses));
        const std::string text = exchange::exportText(addresses, format);
        // The file is closed before it is removed, and the import then starts from an empty one.
        // Otherwise the old records would be counted along with the imported ones.
        rt::closeFile(data::ADR);
        data_testing::removeAddressFile();

        openFileWith({});
        // No choices are passed: format, encoding and columns must be recognised from the exported
        // text alone.
        const auto source = exchange::readSource(text);
        EXPECT_EQ(source.format, format);
        const auto result = exchange::importAddresses(source.addresses);
        EXPECT_EQ(result.added, 4);
        // No field may be shortened on the way back, not even those of the second record: a cut
        // here would mean that escaping or folding had left extra characters in the text.
        EXPECT_EQ(result.cut, 0);
        EXPECT_EQ(stored(), original) << text;
        rt::closeFile(data::ADR);
        data_testing::removeAddressFile();
    }
}

} // namespace
} // namespace exchange_testing
