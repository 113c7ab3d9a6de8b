// Pairs of addresses that are and are not probably one person or firm, and
// the folding that makes spellings of one name meet.

#include "duplicates/folding.h"
#include "duplicates/matching.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using duplicates::Address;

// One row of the table. The name becomes part of the test's name, so it may hold only ASCII
// letters and digits and must not occur twice.
struct PairCase {
    const char* name;
    Address a;
    Address b;
    bool same;
};

// googletest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const PairCase& pair, std::ostream* out)
{
    *out << pair.name;
}

class Pairs : public ::testing::TestWithParam<PairCase> {};

// Each pair is asked in both directions, because the answer must not depend on which address comes
// first.
TEST_P(Pairs, AreProbablyTheSameOrNot)
{
    const PairCase& pair = GetParam();
    EXPECT_EQ(duplicates::probablySame(pair.a, pair.b), pair.same);
    EXPECT_EQ(duplicates::probablySame(pair.b, pair.a), pair.same);
}

// The address most rows start from. A row that changes one field of it shows what that field alone
// does to the answer.
const Address MUELLER{"Hans Müller", "", "Hauptstraße 5", "80331", "München"};

// Takes the address by value and changes the copy, so MUELLER stays as it is for the other rows.
// The field is chosen by a pointer to member, as in &Address::plz.
Address with(Address address, std::string Address::*field, std::string value)
{
    address.*field = std::move(value);
    return address;
}

// The rows mark the limits. Streets may differ a little: "Lindnestraße" for "Lindenstraße" is two
// replaced letters and passes, "Lindenhof" for "Lindenweg" is three and fails. House numbers get
// no such leeway: 5 and 7, or 5 and 5a, are different. Nor do first names: "Hanna" is not "Hans".
// Without postal codes the cities decide, and the addition never does in these rows. Two addresses
// without a name are not the same, even when all else agrees.
INSTANTIATE_TEST_SUITE_P(
    Table, Pairs,
    ::testing::Values(
        PairCase{"UmlautSpelledOut", MUELLER, with(MUELLER, &Address::name, "Hans Mueller"), true},
        PairCase{"UmlautsInStreetAndCity", {"Jörg Bär", "", "Kühweg 2", "50667", "Köln"},
                 {"Joerg Baer", "", "Kuehweg 2", "50667", "Koeln"}, true},
        PairCase{"SharpS", {"Gerd Groß", "", "Weißdornweg 3", "10115", "Berlin"},
                 {"Gerd Gross", "", "Weissdornweg 3", "10115", "Berlin"}, true},
        PairCase{"WordOrder", MUELLER, with(MUELLER, &Address::name, "Müller, Hans"), true},
        PairCase{"WordOrderAndUmlaut", with(MUELLER, &Address::name, "Müller, Hans"),
                 with(MUELLER, &Address::name, "Hans Mueller"), true},
        PairCase{"CaseBlanksAndPunctuation", MUELLER, with(MUELLER, &Address::name, "  HANS   MÜLLER. "), true},
        PairCase{"Accents", {"José Núñez", "", "Rue Lépic 4", "75018", "Paris"},
                 {"Jose Nunez", "", "Rue Lepic 4", "75018", "Paris"}, true},
        PairCase{"StreetAbbreviated", MUELLER, with(MUELLER, &Address::strasse, "Hauptstr. 5"), true},
        PairCase{"StreetAbbreviatedWithoutBlank", MUELLER, with(MUELLER, &Address::strasse, "Hauptstr.5"), true},
        PairCase{"StrasseAsAWordOfItsOwn", with(MUELLER, &Address::strasse, "Berliner Str. 12"),
                 with(MUELLER, &Address::strasse, "Berliner Strasse 12"), true},
        PairCase{"PlatzAbbreviated", with(MUELLER, &Address::strasse, "Marienpl. 1"),
                 with(MUELLER, &Address::strasse, "Marienplatz 1"), true},
        PairCase{"OneTypoInTheStreet", MUELLER, with(MUELLER, &Address::strasse, "Hauptstrase 5"), true},
        PairCase{"LettersSwappedInTheStreet", with(MUELLER, &Address::strasse, "Lindenstraße 5"),
                 with(MUELLER, &Address::strasse, "Lindnestraße 5"), true},
        PairCase{"ThreeEditsInTheStreet", with(MUELLER, &Address::strasse, "Lindenweg 5"),
                 with(MUELLER, &Address::strasse, "Lindenhof 5"), false},
        PairCase{"HouseNumberWithItsLetterApart", with(MUELLER, &Address::strasse, "Hauptstr. 5a"),
                 with(MUELLER, &Address::strasse, "Hauptstraße 5 A"), true},
        PairCase{"DifferentHouseNumbers", MUELLER, with(MUELLER, &Address::strasse, "Hauptstraße 7"), false},
        PairCase{"HouseNumberWithALetter", MUELLER, with(MUELLER, &Address::strasse, "Hauptstraße 5a"), false},
        PairCase{"DifferentPostalCodes", MUELLER, with(MUELLER, &Address::plz, "80333"), false},
        PairCase{"SameNameInAnotherTown", MUELLER, {"Hans Müller", "", "Hauptstraße 5", "20095", "Hamburg"}, false},
        PairCase{"SameNameInAnotherTownWithoutPostalCode", with(MUELLER, &Address::plz, ""),
                 {"Hans Müller", "", "Hauptstraße 5", "", "Hamburg"}, false},
        PairCase{"CitySpelledTwoWaysWithOnePostalCode", MUELLER, with(MUELLER, &Address::ort, "Muenchen"), true},
        PairCase{"AdditionLineDiffers", MUELLER, with(MUELLER, &Address::zusatz, "c/o Schmidt"), true},
        PairCase{"AFirmAndAPersonAtOneAddress", MUELLER, with(MUELLER, &Address::name, "Müller GmbH"), false},
        PairCase{"AFirmSpelledTwoWays", with(MUELLER, &Address::name, "Bäckerei Müller GmbH"),
                 with(MUELLER, &Address::name, "Baeckerei Mueller GmbH"), true},
        PairCase{"AnotherFirstName", MUELLER, with(MUELLER, &Address::name, "Hanna Müller"), false},
        PairCase{"NoNameAtAll", with(MUELLER, &Address::name, ""), with(MUELLER, &Address::name, " "), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The name as typed and the key it must fold to.
struct NameCase {
    const char* written;
    const char* folded;
};

TEST(Folding, NamesMeetWhateverTheirSpelling)
{
    // Folding lowers the case, spells out umlauts and ligatures, drops other accents and turns
    // punctuation into word breaks. The words are then sorted, which is why "Müller, Hans" and
    // "Hans Mueller" meet: "Dr. Hans-Peter  Groß" gives dr, gross, hans, peter. A sign that is no
    // letter, like the multiplication sign, leaves nothing behind, not even a second blank.
    const NameCase cases[] = {
        {"Müller, Hans", "hans mueller"},
        {"Hans Mueller", "hans mueller"},
        {"Mu\u0308ller, Hans", "hans mueller"}, // the umlaut as u and a diaeresis
        {"Straße", "strasse"},
        {"ÆSØP Œuvre", "aesop oeuvre"},
        {"Dr. Hans-Peter  Groß", "dr gross hans peter"},
        {"Zoë Çelik", "celik zoe"},
        {"«Lüdenscheid»", "luedenscheid"},
        {"Ștefănescu, Țiplea", "stefanescu tiplea"}, // the Romanian letters with a comma below
        {"Dvořák × Ǧ", "dvorak g"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the written form in the message tells
    // which row failed.
    for (const NameCase& name : cases)
        EXPECT_EQ(duplicates::foldedName(name.written), name.folded) << name.written;
}

// The street as typed and its two parts: the folded street, then the house number, empty where
// none is found.
struct StreetCase {
    const char* written;
    duplicates::FoldedStreet folded;
};

TEST(Folding, StreetsSplitIntoStreetAndHouseNumber)
{
    // Unlike names, streets keep the order of their words and lose the blanks between them. Only a
    // number at the very end is the house number: in "Straße des 17. Juni 5" the 17 stays in the
    // street and 5 is split off, while in "Hauptstr. 5 Hinterhaus" nothing is split off and the
    // second part is empty. A letter is joined to its number ("5 a" gives 5a), and a range is
    // written with a slash ("1-3" gives 1/3).
    const StreetCase cases[] = {
        {"Hauptstr. 5", {"hauptstrasse", "5"}},
        {"Hauptstraße 5 a", {"hauptstrasse", "5a"}},
        {"Hauptstr.5", {"hauptstrasse", "5"}},
        {"Straße des 17. Juni 5", {"strassedes17juni", "5"}},
        {"Am Markt", {"ammarkt", ""}},
        {"Marienpl. 1-3", {"marienplatz", "1/3"}},
        {"Ring 12a-12c", {"ring", "12a/12c"}},
        {"Hauptstr. 5 Hinterhaus", {"hauptstrasse5hinterhaus", ""}},
        {"", {"", ""}},
    };
    for (const StreetCase& street : cases)
        EXPECT_EQ(duplicates::foldedStreet(street.written), street.folded) << street.written;
}

} // namespace
