// Files read as a stream hand on their addresses one at a time, in the
// file's order, the same however the file's bytes fall into the reader's
// pieces: long files with multi-byte letters, quoted fields with line
// breaks and folded cards across every boundary.

#include "exchange/stream.h"
#include "tests/data/address_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exchange::Address;

// Base of the parameterised tests over both formats and of the single test at the end, which needs
// no parameter.
class StreamTest : public data_testing::AddressFolder {};

// Addresses that differ from row to row, with letters of two and four bytes.
std::vector<Address> manyAddresses(int count)
{
    std::vector<Address> addresses;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The number stands in the name and the street, so a row lost, doubled or swapped shows.
        // Row 0 has no addition, code 10000 and the city with the emoji; row 1 has "Hinterhaus 1",
        // 10001 and Ulm. The remainder by 90000 keeps the code at five digits for any count.
        addresses.push_back({"M\xC3\xBCller " + n, i % 3 == 0 ? "" : "Hinterhaus " + n, "Stra\xC3\x9F" "e " + n,
                             std::to_string(10000 + i % 90000), i % 7 == 0 ? "K\xC3\xB6ln \xF0\x9F\x8F\xA0" : "Ulm"});
    }
    return addresses;
}

// Reads from where the stream stands to its end. One Address serves all calls, so a field that
// next() failed to clear would show: row 3 has no addition, but row 2 before it has one.
std::vector<Address> readAll(exchange::AddressStream& stream)
{
    std::vector<Address> addresses;
    Address address;
    while (stream.next(address))
        addresses.push_back(address);
    return addresses;
}

struct StreamCase {
    std::string label;
    std::string (*write)(const std::vector<Address>&);
};

// Name and street are quoted and the rest is bare, so both ways of reading a field are used.
// Nothing is escaped: the addresses must hold no quotation marks, separators or line breaks.
std::string asCsv(const std::vector<Address>& addresses)
{
    std::string text = "Name;Zusatz;Strasse;PLZ;Ort\r\n";
    for (const auto& a : addresses)
        text += "\"" + a.name + "\";" + a.zusatz + ";\"" + a.strasse + "\";" + a.plz + ";" + a.ort + "\r\n";
    return text;
}

// ADR has a fixed order: post office box, addition, street, city, region, postal code, country.
// The city therefore comes before the code, and the box, region and country stay empty.
std::string asVcards(const std::vector<Address>& addresses)
{
    std::string text;
    for (const auto& a : addresses)
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + a.name + "\r\nADR:;" + a.zusatz + ";" + a.strasse +
                ";" + a.ort + ";;" + a.plz + ";\r\nEND:VCARD\r\n";
    return text;
}

class StreamTable : public StreamTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(StreamTable, HandsOnEveryAddressInTheFilesOrderAndAgainAfterARewind)
{
    const auto addresses = manyAddresses(20000);
    data_testing::writeBytes(folder() / "in.txt", GetParam().write(addresses));
    exchange::AddressStream stream((folder() / "in.txt").string());
    EXPECT_EQ(readAll(stream), addresses);
    EXPECT_EQ(stream.bytesRead(), stream.bytesTotal());
    stream.rewind();
    // The stream is not rewound again before the last readAll, so counting has to leave it at the
    // first address.
    const exchange::StreamCounts counts = exchange::countAddresses(stream);
    EXPECT_EQ(counts.addresses, 20000);
    EXPECT_EQ(readAll(stream), addresses);
}

TEST_P(StreamTable, ComesBackToAMarkTakenBetweenTwoAddresses)
{
    const auto addresses = manyAddresses(20000);
    data_testing::writeBytes(folder() / "in.txt", GetParam().write(addresses));
    exchange::AddressStream stream((folder() / "in.txt").string());
    std::vector<exchange::AddressStream::Mark> marks;
    Address address;
    for (int index = 0;; ++index) {
        // The mark is taken before next(), so its index is the number of addresses already handed
        // on. With 20000 addresses that gives 21 marks, at 0, 997 and so on up to 19940.
        if (index % 997 == 0)
            marks.push_back(stream.mark());
        if (!stream.next(address))
            break;
    }
    // Backwards, so that every seek goes to another piece of the file.
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
        stream.seek(*mark);
        const auto index = static_cast<size_t>(mark->index);
        // Three addresses are read after each seek, to show that reading goes on correctly and not
        // just that the first one fits. The second bound keeps a mark near the end from running
        // past the list.
        for (size_t i = index; i < index + 3 && i < addresses.size(); ++i) {
            ASSERT_TRUE(stream.next(address)) << i;
            EXPECT_EQ(address, addresses[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamTable,
                         testing::Values(StreamCase{"csv", asCsv}, StreamCase{"vcard", asVcards}),
                         [](const auto& info) { return info.param.label; });

TEST_F(StreamTest, HandsOnAddressesWithoutANameAndCountsTheRowsWithNoAddressAtAll)
{
    exchange::AddressStream stream =
        exchange::AddressStream::ofBytes("Name;Telefon;Ort\nAnna;1;Ulm\n;2;\nBert;;Jena\n;;Kiel\n");
    const std::vector<Address> expected = {
        {"Anna", "", "", "", "Ulm"}, {"Bert", "", "", "", "Jena"}, {"", "", "", "", "Kiel"}};
    EXPECT_EQ(readAll(stream), expected);
    // The row with only a telephone number is the one counted. Kiel has no name either, but its
    // city makes it an address, so it is handed on and not counted.
    EXPECT_EQ(stream.nameless(), 1);
}

} // namespace
