// A label run, and the list, that lose the server part-way (stopped hard,
// or its process for the run's connection stalled) end with their message, and nothing of them is offered as complete: no PDF file that
// looks finished, nothing half-written beside it. Once the server is back
// every address is there, and the next run opens the file and prints them
// all. The file's location is set as a user sets it, in the configuration.

#include "reports/labels.h"
#include "reports/progress.h"
#include "reports/reportbyname.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/gui.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace server_gui {
namespace {

constexpr int ADDRESSES = 300;
constexpr int STOPPED_AFTER = 40; // reads: past the first page fetched, well before the last

struct Run {
    const char* name;
    rt::Procedure procedure;
};

struct Case {
    Run run;
    Fault fault;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.run.name << c.fault.name;
}

class ARunThatLosesTheServer : public OnServer<report_testing::ReportTest>,
                               public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        OnServer::SetUp();
        putAddressesOnServer(report_testing::numberedRecords(ADDRESSES));
        const auto settings = folder() / "home" / ".config" / "adressen";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "adressen.conf") << "[file]\nlocation=\"" << server().userLocation() << " application_name=run\"\n";
        rt::setDiskPath(data::ADR, {});
    }

    std::vector<std::filesystem::path> leftInDocuments() const
    {
        std::vector<std::filesystem::path> left;
        if (std::filesystem::exists(documents()))
            for (const auto& entry : std::filesystem::directory_iterator(documents()))
                left.push_back(entry.path());
        return left;
    }
};

TEST_P(ARunThatLosesTheServer, PrintsNothingSaysWhyAndTheNextRunPrintsEveryAddress)
{
    ASSERT_EQ(rt::fileName(data::ADR).rfind("postgresql://", 0), 0u) << rt::fileName(data::ADR);
    std::optional<Stopwatch> sinceTheStop;
    reports::watchRecordsRead([&](std::int32_t read, std::int32_t) {
        if (read == STOPPED_AFTER && !sinceTheStop) {
            EXPECT_TRUE(GetParam().fault.fail("run"));
            sinceTheStop.emplace();
        }
    });
    run(GetParam().run.procedure);
    reports::watchRecordsRead({});
    ASSERT_TRUE(sinceTheStop.has_value()) << "the run did not read as far";

    QMessageBox* told = boxSaying("could not be printed: the address file cannot be read");
    ASSERT_NE(told, nullptr) << "no message for the run";
    noteOutcome(std::string(GetParam().run.name) + " " + GetParam().fault.name + " message",
                told->text().toStdString() + " " + std::to_string(sinceTheStop->seconds()) + " s after the stop");
    EXPECT_EQ(leftInDocuments(), std::vector<std::filesystem::path>{}) << "nothing that looks printed";
    told->close();

    ASSERT_TRUE(GetParam().fault.recover()) << server().failure();
    EXPECT_EQ(storedOnServer().size(), static_cast<size_t>(ADDRESSES));
    rt::scheduler::endProgram();
    run(GetParam().run.procedure);
    const auto printed = pdfFiles();
    ASSERT_EQ(printed.size(), 1u);
    const auto words = report_testing::pdfWords(printed.front());
    int names = 0;
    for (const auto& word : words)
        names += word.text.rfind("Name", 0) == 0 ? 1 : 0;
    EXPECT_EQ(names, ADDRESSES) << "every address printed once";
}

const Run LABELS{"Labels39", reports::LABELS39};
const Run LIST{"ReportByName", reports::REPORTBYNAME};

INSTANTIATE_TEST_SUITE_P(Runs, ARunThatLosesTheServer,
                         ::testing::Values(Case{LABELS, STOPPED_HARD}, Case{LIST, STOPPED_HARD},
                                           Case{LABELS, STALLED}),
                         [](const auto& info) { return std::string(info.param.run.name) + info.param.fault.name; });

} // namespace
} // namespace server_gui
