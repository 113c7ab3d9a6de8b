// Damage to the name key that the open's count of entries lets through,
// made in the file's bytes: a read in key order that meets it fails as a
// damaged file instead of looping or giving one record's fields under
// another's name, marks the file, and its next open finds the keys damaged.

#include "file_fixture.h"

#include <functional>

namespace files_test {
namespace {

constexpr int RECORDS = 60;

std::string nameOf(int n)
{
    return "Name " + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// Where a text first stands in the page of the file, and the page's bytes.
size_t findInPage(const std::string& bytes, size_t page, size_t pageSize, const std::string& text)
{
    const size_t start = (page - 1) * pageSize;
    const size_t at = bytes.find(text, start);
    EXPECT_TRUE(at != std::string::npos && at + text.size() <= start + pageSize) << text;
    return at == std::string::npos ? 0 : at;
}

struct ByteDamage {
    const char* what;
    // Changes the bytes of the file, given the key's page.
    std::function<void(std::string& bytes, size_t page, size_t pageSize)> make;
};

void PrintTo(const ByteDamage& d, std::ostream* out)
{
    *out << d.what;
}

class DamagedReads : public FileTest, public ::testing::WithParamInterface<ByteDamage> {
protected:
    // A file of 60 records added out of key order, each naming itself in
    // its addition line; then the key's page damaged.
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        addOutOfOrder(ADR, RECORDS, 7, [this](int k) {
            ADR->NAME = nameOf(k);
            ADR->ZUSATZ = nameOf(k);
        });
        rt::closeFile(ADR);

        size_t page = 0;
        size_t pageSize = 0;
        {
            RawDb raw(rt::fileName(ADR));
            page = std::stoul(raw.column("SELECT rootpage FROM sqlite_schema WHERE name = 'KEY_NAME'").at(0));
            pageSize = std::stoul(raw.column("PRAGMA page_size").at(0));
            ASSERT_EQ(raw.column("PRAGMA page_count"), std::vector<std::string>{"3"})
                << "the key in one page of its own";
        }
        std::string bytes = fileBytes(rt::fileName(ADR));
        GetParam().make(bytes, page, pageSize);
        writeBytes(rt::fileName(ADR), bytes);
    }

    // Reads on in one direction, at most twice as often as there are
    // records: every record read must be the one its addition line names,
    // and the reads must end with a failure of the file.
    void readsEndDamaged(bool forward)
    {
        rt::setToStart(ADR.KEY_NAME);
        int reads = 0;
        for (; reads < 2 * RECORDS; ++reads) {
            forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
            if (rt::errorCode() != 0)
                break;
            ASSERT_EQ(ADR->NAME.clip(), ADR->ZUSATZ.clip()) << "read " << reads << " gave another record's fields";
        }
        ASSERT_LT(reads, RECORDS) << "the reads do not end before the damage";
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
        EXPECT_EQ(std::stoi(rt::driverErrorCode()) & 0xFF, SQLITE_CORRUPT) << rt::driverErrorText();
        EXPECT_EQ(rt::driverErrorText(), "database disk image is malformed");
    }
};

TEST_P(DamagedReads, FailAsADamagedFileWhoseNextOpenFindsTheKeysDamaged)
{
    open(ADR); // the count of entries is right
    readsEndDamaged(true);
    readsEndDamaged(false);
    rt::closeFile(ADR);

    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    rt::buildKeys(ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    open(ADR);
    std::vector<std::string> all;
    for (int n = 0; n < RECORDS; ++n)
        all.push_back(nameOf(n));
    EXPECT_EQ(allNames(ADR), all) << "every record is back in the key";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReads,
    ::testing::Values(
        // In key order between "Name 42" and "Name 44", an entry that sorts
        // before them all: a search beyond "Name 42" may land on it.
        ByteDamage{"four bytes of an entry's name",
                   [](std::string& bytes, size_t page, size_t pageSize) {
                       bytes.replace(findInPage(bytes, page, pageSize, "Name 43"), 4, "Aaaa");
                   }},
        ByteDamage{"an entry's name changed to another's",
                   [](std::string& bytes, size_t page, size_t pageSize) {
                       bytes.replace(findInPage(bytes, page, pageSize, "Name 43"), 7, "Name 17");
                   }},
        // An entry's record id follows its name; ids below 128 are one byte.
        ByteDamage{"an entry's record id, pointing at another record",
                   [](std::string& bytes, size_t page, size_t pageSize) {
                       const size_t at = findInPage(bytes, page, pageSize, "Name 20") + 7;
                       bytes[at] = static_cast<char>(bytes[at] + 5);
                   }},
        ByteDamage{"an entry's record id, pointing at no record",
                   [](std::string& bytes, size_t page, size_t pageSize) {
                       bytes[findInPage(bytes, page, pageSize, "Name 20") + 7] = 100;
                   }}));

} // namespace
} // namespace files_test
