// A choice of records: the reads in the name key give only the records it
// holds, in key order both ways, with positions that hold, counted in one
// statement; another thread's reads are not restricted by it.

#include "file_fixture.h"

namespace files_test {
namespace {

// The fields a choice below can test. Spellings of one city vary on purpose (Köln and KÖLN,
// München, MÜNCHEN and münchen), so a comparison by plain bytes would miss records.
struct Address {
    const char* name;
    const char* plz;
    const char* ort;
};

// Added in this order; in key order: Adam, Bernd, Berta, cäsar, Cäsar
// (the same name to the key, in the order added), Dora, Emil, Mueller,
// Müller, Mürz, Zoë.
const Address ADDRESSES[] = {
    {"Müller", "50667", "Köln"},  {"Adam", "01067", "Dresden"},  {"Zoë", "99999", "Ulm"},
    {"Berta", "01999", "Dresden"}, {"cäsar", "81999", "MÜNCHEN"}, {"Bernd", "02000", "Görlitz"},
    {"Cäsar", "80331", "München"}, {"Mueller", "50668", "KÖLN"},  {"Dora", "80000", "münchen"},
    {"Emil", "01066", "Köln"},     {"Mürz", "8020", "Graz"},
};

// One choice and the names it must leave. The test compares the reads with chosen directly, so a
// new case has to list its names in key order, ties in the order added.
struct ChoiceCase {
    const char* what;
    rt::RecordChoice choice;
    std::vector<std::string> chosen; // in key order
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// ChoiceCase; without it a failing case is not shown by its description.
void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.what;
}

// Both ends belong to the range: "01067" to "01999" takes Adam, who has the first code, and Berta,
// who has the last.
rt::RecordChoice postalCodes(const char* from, const char* to)
{
    rt::RecordChoice choice;
    choice.ranges = {{"ADR:PLZ", from, to}};
    return choice;
}

// The city is matched as the name key compares, not byte for byte: "koln" takes the records with
// Köln and with KÖLN.
rt::RecordChoice city(const char* ort)
{
    rt::RecordChoice choice;
    choice.equal = {{"ADR:ORT", ort}};
    return choice;
}

// The upper end takes in every name that begins with it: "C" to "D" includes Dora, and "Be" to
// "Be" gives Bernd and Berta.
rt::RecordChoice names(const char* from, const char* to)
{
    rt::RecordChoice choice;
    choice.keyFrom = from;
    choice.keyTo = to;
    return choice;
}

// Joins two choices so that a record must meet the conditions of both. The first is taken by value
// because it is changed and returned. Filled fields are not carried over from the second, so a
// caller sets them on the result.
rt::RecordChoice both(rt::RecordChoice a, const rt::RecordChoice& b)
{
    a.ranges.insert(a.ranges.end(), b.ranges.begin(), b.ranges.end());
    a.equal.insert(a.equal.end(), b.equal.begin(), b.equal.end());
    // The two name bounds are replaced as a pair, not narrowed: if b sets either one, both of a's
    // are overwritten. Only one of the two choices should therefore restrict the names.
    if (!b.keyFrom.empty() || !b.keyTo.empty()) {
        a.keyFrom = b.keyFrom;
        a.keyTo = b.keyTo;
    }
    return a;
}

class RecordChoices : public FileTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        for (const Address& address : ADDRESSES) {
            // The buffer is cleared before each record, so no field of the previous address can be
            // stored with the next.
            ADR->clear();
            ADR->NAME = address.name;
            ADR->PLZ = address.plz;
            ADR->ORT = address.ort;
            rt::addRecord(ADR);
            ASSERT_EQ(rt::errorCode(), 0);
        }
    }

    // The names in ADDRESSES in key order. An address added there also has to go in here, into the
    // chosen lists it fits and into the count of 11 below.
    const std::vector<std::string> everyName{"Adam", "Bernd",   "Berta",  "cäsar", "Cäsar", "Dora",
                                             "Emil", "Mueller", "Müller", "Mürz",  "Zoë"};
};

TEST_P(RecordChoices, AreReadInKeyOrderBothWaysAndCounted)
{
    const std::vector<std::string>& chosen = GetParam().chosen;
    rt::chooseRecords(ADR.KEY_NAME, GetParam().choice);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(ADR), chosen);
    // Backwards the ties turn round as well: Cäsar is read before cäsar, who was added earlier.
    EXPECT_EQ(allNames(ADR, false), std::vector<std::string>(chosen.rbegin(), chosen.rend()));
    EXPECT_EQ(rt::chosenCount(ADR.KEY_NAME), static_cast<long>(chosen.size()));
    EXPECT_EQ(rt::errorCode(), 0);

    // From a name: the chosen ones from there on.
    ADR->clear();
    ADR->NAME = "C";
    // The starting place is taken from the name in the buffer, so NAME has to be set first. No
    // record is called C; the reads begin with the first chosen one that sorts at or after it.
    rt::setToKey(ADR.KEY_NAME);
    std::vector<std::string> fromC;
    // The expected names come from the case's own list, so a choice that ends before C, such as
    // Bernd and Berta, expects no reads at all.
    for (const std::string& name : chosen)
        if (rt::files::compareKeyText(name, "C") >= 0)
            fromC.push_back(name);
    EXPECT_EQ(readOn(ADR), fromC);

    // A chosen record's position: a reset reads it again, either way.
    for (const std::string& name : chosen) {
        // Each round reads through the choice from its start to take the position while the record
        // is current. The exact spelling is compared, which keeps cäsar and Cäsar apart though
        // they tie in the key.
        rt::setToStart(ADR.KEY_NAME);
        std::string position;
        for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
            if (ADR->NAME.clip() == name)
                position = rt::position(ADR.KEY_NAME);
        for (bool forward : {true, false}) {
            rt::resetToPosition(ADR.KEY_NAME, position);
            // A read gives the name with the city joined on, as in "AdamDresden", so only as many
            // bytes as the name has are compared.
            EXPECT_EQ(read(forward).substr(0, name.size()), name) << "a reset to " << name;
        }
    }

    // Another thread's reads hold every record.
    rt::ThreadContext other;
    {
        // The scope puts another context in place for this block, which stands in for a second
        // thread. The choice belongs to the first context, so all records are read and counted
        // here.
        rt::ContextScope scope(other);
        EXPECT_EQ(allNames(ADR), everyName);
        EXPECT_EQ(rt::chosenCount(ADR.KEY_NAME), 11);
    }
    // This has to come after the block: the first context is in force again, and it is its choice
    // that the empty one lifts.
    rt::chooseRecords(ADR.KEY_NAME, {});
    EXPECT_EQ(allNames(ADR), everyName) << "back to all";
}

// The combined cases show that each condition cuts. Emil lives in Köln, but his code 01066 is
// outside 50000 to 59999; Bernd's name lies between A and B, but he lives in Görlitz. Bounds the
// wrong way round, D to B, give no records and no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordChoices,
    ::testing::Values(
        ChoiceCase{"all",
                   {},
                   {"Adam", "Bernd", "Berta", "cäsar", "Cäsar", "Dora", "Emil", "Mueller", "Müller", "Mürz", "Zoë"}},
        // Text compared character by character: "8020" lies after "80000".
        ChoiceCase{"postal codes from-to", postalCodes("01067", "01999"), {"Adam", "Berta"}},
        ChoiceCase{"postal codes from", postalCodes("80000", ""), {"cäsar", "Cäsar", "Dora", "Mürz", "Zoë"}},
        ChoiceCase{"postal codes to", postalCodes("", "01067"), {"Adam", "Emil"}},
        ChoiceCase{"postal codes of none", postalCodes("90000", "90001"), {}},
        ChoiceCase{"a city, whatever its case", city("münchen"), {"cäsar", "Cäsar", "Dora"}},
        ChoiceCase{"a city, its umlaut as its base letter", city("koln"), {"Emil", "Mueller", "Müller"}},
        ChoiceCase{"names from-to, to the last that begins with it", names("C", "D"), {"cäsar", "Cäsar", "Dora"}},
        ChoiceCase{"names of one beginning", names("Be", "Be"), {"Bernd", "Berta"}},
        ChoiceCase{"names with an umlaut", names("Mü", "Mü"), {"Mueller", "Müller", "Mürz"}},
        ChoiceCase{"names from", names("Mür", ""), {"Mürz", "Zoë"}},
        ChoiceCase{"names to", names("", "Bert"), {"Adam", "Bernd", "Berta"}},
        ChoiceCase{"names reversed", names("D", "B"), {}},
        ChoiceCase{"a city and postal codes", both(city("KÖLN"), postalCodes("50000", "59999")), {"Mueller", "Müller"}},
        ChoiceCase{"names, postal codes and a city",
                   both(both(city("Dresden"), postalCodes("01000", "01999")), names("A", "B")), {"Adam", "Berta"}},
        // Values are parameters, never part of the query.
        ChoiceCase{"a city that reads as SQL", city("x' OR '1'='1"), {}}));

// Only records whose named fields hold a text; a field of blanks holds none.
// Taken with the other conditions, each value bound in its own place.
TEST_F(FileTest, AChoiceOfFilledFieldsTakesOnlyRecordsWhoseFieldsHoldAText)
{
    createAndOpen(ADR);
    const struct {
        const char* name;
        const char* strasse;
        const char* plz;
        const char* ort;
    } records[] = {
        {"Anna", "Weg 1", "80331", "München"}, {"Bert", "", "80331", "München"},   {"Carl", "Weg 3", "80331", ""},
        {"Dora", "   ", "80331", "München"},  {"", "Weg 5", "80331", "München"},  {"Emil", "Weg 6", "10115", "Berlin"},
        {"Fritz", "Weg 7", "80999", "münchen"},
    };
    // Each record that must drop out lacks one field: Bert has no street, Dora only blanks for
    // one, Carl no city, and one record has no name. Anna, Emil and Fritz remain.
    for (const auto& record : records) {
        ADR->clear();
        ADR->NAME = record.name;
        ADR->STRASSE = record.strasse;
        ADR->PLZ = record.plz;
        ADR->ORT = record.ort;
        rt::addRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
    }
    rt::RecordChoice complete;
    complete.filled = {"ADR:NAME", "ADR:STRASSE", "ADR:ORT"};
    rt::chooseRecords(ADR.KEY_NAME, complete);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Anna", "Emil", "Fritz"}));
    EXPECT_EQ(rt::chosenCount(ADR.KEY_NAME), 3);

    // Each condition removes someone: the city and the codes Emil in Berlin, the names Fritz, who
    // lies beyond E, and the filled street Bert and Dora. Anna alone passes them all.
    rt::RecordChoice together = both(both(postalCodes("80000", "89999"), city("MÜNCHEN")), names("A", "E"));
    // Set after the joining, on the finished choice.
    together.filled = {"ADR:STRASSE"};
    rt::chooseRecords(ADR.KEY_NAME, together);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(allNames(ADR, false), (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(rt::chosenCount(ADR.KEY_NAME), 1);

    rt::RecordChoice unknown;
    // A field the file does not have is refused here as it is among the equal fields, and the
    // error comes from choosing, before any read.
    unknown.filled = {"ADR:TELEFON"};
    rt::chooseRecords(ADR.KEY_NAME, unknown);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
}

TEST_F(FileTest, AChoiceNamingAFieldTheFileDoesNotHaveIsRefused)
{
    createAndOpen(ADR);
    add(ADR, "Adam");
    rt::RecordChoice choice;
    choice.equal = {{"ADR:GEBURTSTAG", "1.1."}};
    rt::chooseRecords(ADR.KEY_NAME, choice);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    // The refused choice must not take hold in part: Adam is still read, although no record could
    // have met it.
    EXPECT_EQ(allNames(ADR), std::vector<std::string>{"Adam"}) << "the reads hold every record";
}

// A choice is the thread's, not the open file's: it holds across a close
// and the next open.
TEST_F(FileTest, AChoiceHoldsAcrossTheFilesCloseAndOpen)
{
    createAndOpen(ADR);
    for (const char* name : {"Adam", "Berta", "Cäsar"})
        add(ADR, name);
    rt::RecordChoice choice;
    choice.keyFrom = "B";
    rt::chooseRecords(ADR.KEY_NAME, choice);
    // The choice is made before the close and not repeated after the open, so the missing Adam
    // below shows that it was kept.
    rt::closeFile(ADR);
    open(ADR);
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Berta", "Cäsar"}));
    // The choice can also be read back as it was given, not only seen in its effect on the reads.
    EXPECT_EQ(rt::recordChoice(ADR.KEY_NAME).keyFrom, "B");
}

} // namespace
} // namespace files_test
