// The order of the name key: case-insensitive, accented letters with their
// base letters, ties in the order the records were added.

#include "file_fixture.h"

namespace files_test {
namespace {

// One row of the case list below. The test runs each row in both directions and through both kinds
// of sort bytes, so a row written once checks four results, and sign must fit all of them.
struct Comparison {
    const char* a;
    const char* b;
    int sign; // of compareKeyText(a, b)
};

// Names the case in the test's name.
void PrintTo(const Comparison& c, std::ostream* out)
{
    *out << c.a << " vs " << c.b;
}

class KeyCollation : public ::testing::TestWithParam<Comparison> {};

TEST_P(KeyCollation, ComparesAsTheKeyOrders)
{
    const Comparison& c = GetParam();
    const int result = rt::files::compareKeyText(c.a, c.b);
    // Only the sign of the result counts, so it is brought to -1, 0 or 1 first: a result of 5
    // gives 1 - 0 = 1, a result of -3 gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    const int reverse = rt::files::compareKeyText(c.b, c.a);
    // Swapping the texts must turn the sign round, and a tie must stay a tie. A comparison that
    // favoured its first argument would pass above and fail here.
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    // Sorted by their sort bytes, texts come in the same order.
    const int bytes = rt::files::keySortText(c.a).compare(rt::files::keySortText(c.b));
    EXPECT_EQ((bytes > 0) - (bytes < 0), c.sign) << c.a << " vs " << c.b << " by their sort bytes";
    const int shorter = rt::files::keyShortSortText(c.a).compare(rt::files::keyShortSortText(c.b));
    // The shorter bytes must not lose a difference the full ones show, nor make one up: "Straße"
    // and "Strasse" have to come out equal here too.
    EXPECT_EQ((shorter > 0) - (shorter < 0), c.sign) << c.a << " vs " << c.b << " by their shorter sort bytes";
}

// The rows with 0 are names that tie in the key, so only the order of adding separates their
// records. ß counts as two letters: "Straße" is compared as "strasse", which differs from
// "strasze" at the sixth letter, s before z, hence -1.
INSTANTIATE_TEST_SUITE_P(Cases, KeyCollation,
                         ::testing::Values(Comparison{"a", "B", -1},         // case does not count
                                           Comparison{"MÜLLER", "müller", 0},
                                           Comparison{"Müller", "Muller", 0}, // umlaut as its base letter
                                           Comparison{"Ärger", "Bauer", -1},  // not after Z, as in UTF-8
                                           Comparison{"Öl", "Pauli", -1},
                                           Comparison{"Über", "Zander", -1},
                                           Comparison{"Straße", "Strasse", 0}, // ß as ss
                                           Comparison{"Straße", "Strasze", -1},
                                           Comparison{"ß", "st", -1},
                                           Comparison{"école", "Ecole", 0},
                                           Comparison{"Ångström", "angstrom", 0},
                                           Comparison{"Æsop", "aesop", 0},
                                           Comparison{"Zoë", "Zoe", 0},
                                           Comparison{"Łódź", "lodz", 0},
                                           Comparison{"Meier  ", "Meier", 0}, // trailing blanks do not count
                                           Comparison{"Meier", "Meier A", -1},
                                           Comparison{"abc", "abcd", -1},
                                           Comparison{"", "a", -1},
                                           Comparison{"Ωmega", "zebra", 1}, // beyond Latin: by code point
                                           Comparison{"Ω", "Ωa", -1},
                                           Comparison{"中", "Ωmega", 1},
                                           Comparison{"中", "\U0001F600", -1},
                                           Comparison{"Ѐa", "Ѐ", 1},
                                           Comparison{"\xff", "a", 1}));    // malformed UTF-8 orders all the same

class KeyOrder : public FileTest {};

TEST_F(KeyOrder, ReadsInNameOrderWithTiesInOrderOfAdding)
{
    createAndOpen(ADR);
    // The city tells records with the same name apart.
    const std::vector<std::pair<std::string, std::string>> added = {
        {"Zander", ""},   {"Straße", "1"}, {"ärger", ""}, {"Meier", "1"}, {"Bauer", ""},
        {"Müller", "1"},  {"meier", "2"},  {"Öl", ""},    {"Muller", "2"}, {"Oberer", ""},
        {"Strasse", "2"}, {"strauss", ""}, {"abel", ""},  {"Meier", "3"},
    };
    // The loop fixes the order of the ties. Meier 1, meier 2 and Meier 3 are added with other
    // names between them and must still read as 1, 2, 3.
    for (const auto& [name, ort] : added)
        add(ADR, name, ort);

    // Each entry is the stored name with its city joined on, so case and umlauts show as they were
    // written although the key ignores them. "strauss" follows both spellings of Strasse because
    // its fifth letter is u, not s.
    const std::vector<std::string> expected = {"abel",   "ärger",  "Bauer",  "Meier1", "meier2",
                                               "Meier3", "Müller1", "Muller2", "Oberer", "Öl",
                                               "Straße1", "Strasse2", "strauss", "Zander"};
    std::vector<std::string> forward;
    rt::setToStart(ADR.KEY_NAME);
    // Any error ends the loop, the end of the records included. A read that failed early would
    // show as names missing from the comparison.
    for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
        forward.push_back(ADR->NAME.clip() + ADR->ORT.clip());
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward;
    // The same start serves both directions: the first readPrevious after it gives the last
    // record, Zander. Ties turn round as well, so Meier3 comes before meier2.
    rt::setToStart(ADR.KEY_NAME);
    for (rt::readPrevious(ADR); rt::errorCode() == 0; rt::readPrevious(ADR))
        backward.push_back(ADR->NAME.clip() + ADR->ORT.clip());
    EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));
}

TEST_F(KeyOrder, RewritingTheNameMovesTheRecordInTheKey)
{
    createAndOpen(ADR);
    for (const char* name : {"Adam", "Berta", "Cäsar"})
        add(ADR, name);
    // The rewrite goes to the current record, so Adam has to be found before the buffer is
    // changed.
    positionOf(ADR, "Adam");
    ADR->NAME = "Dora";
    rt::rewriteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    // Three names, not four: the rewrite replaced Adam's entry in the key and did not leave the
    // old one beside the new.
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Berta", "Cäsar", "Dora"}));
}

TEST_F(KeyOrder, StoresFieldsAsUtf8TextWithoutTrailingBlanks)
{
    createAndOpen(ADR);
    // Clearing the buffer first means that ORT, which is not set below, holds nothing from an
    // earlier record.
    ADR->clear();
    ADR->NAME = "Jürgen";
    ADR->PLZ = "01067"; // leading zero kept: it is text
    rt::addRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    rt::closeFile(ADR);

    RawDb raw(rt::fileName(ADR));
    // In the expected hex, 4A is J, C3BC is ü in UTF-8 and 7267656E is rgen; no 20 follows, so no
    // blank was stored. Nothing comes after the last bar because ORT is an empty text. A NULL
    // there would make the whole joined value NULL.
    EXPECT_EQ(raw.column("SELECT typeof(NAME) || ' ' || hex(NAME) || '|' || PLZ || '|' || ORT FROM ADRESSEN"),
              std::vector<std::string>{"text 4AC3BC7267656E|01067|"});
}

} // namespace
} // namespace files_test
