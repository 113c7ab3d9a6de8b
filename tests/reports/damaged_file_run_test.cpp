// A run that meets a damaged name key part-way prints nothing and says why,
// instead of offering the labels it read so far as the whole file.

#include "reports/labels.h"
#include "reports/reportbyname.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include <string>

namespace {

using report_testing::ReportTest;

constexpr int RECORDS = 60;

struct Run {
    const char* name;
    rt::Procedure procedure;
};

void PrintTo(const Run& run, std::ostream* out)
{
    *out << run.name;
}

class DamagedFileRun : public ReportTest, public ::testing::WithParamInterface<Run> {
protected:
    // The records' names are short, so the table and its name key take a
    // page each; the key's entry for "Name020" is the name's last place in
    // the file, followed by its record id in one byte. Pointing that id at
    // no record leaves the count of entries right, so the open passes.
    void damageTheKey()
    {
        data_testing::makeAddressFile(report_testing::numberedRecords(RECORDS));
        std::string bytes = data_testing::fileBytes(file());
        const size_t at = bytes.rfind("Name020");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.at(at + 7), '\x14') << "the key entry's record id follows its name";
        bytes[at + 7] = 100;
        data_testing::writeBytes(file(), bytes);
    }
};

TEST_P(DamagedFileRun, PrintsNothingAndSaysTheFileCannotBeRead)
{
    damageTheKey();
    run(GetParam().procedure);
    EXPECT_TRUE(pdfFiles().empty()) << "no file that looks finished";
    bool told = false;
    for (QMessageBox* box : testing_support::messageBoxes())
        told = told || (box->text().contains("could not be printed: the address file cannot be read") &&
                        box->text().contains("malformed"));
    EXPECT_TRUE(told) << "a message names the damaged file";
}

INSTANTIATE_TEST_SUITE_P(Runs, DamagedFileRun,
                         ::testing::Values(Run{"Labels 3 x 9", reports::LABELS39},
                                           Run{"Labels 3 x 8 closed up", reports::LABEL38S},
                                           Run{"Report by Name", reports::REPORTBYNAME}));

} // namespace
