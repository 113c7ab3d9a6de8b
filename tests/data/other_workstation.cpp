/*
 * Plays a second user of the address file, either inside the test process with a runtime context
 * of its own or as the separate workstation program. Both kinds offer the same change and remove,
 * so one test can run against each. The program is told the current working directory, so it must
 * be started after the test has moved into its folder. LockingWorkstation keeps such a program
 * running to hold a lock from its construction until release or destruction.
 */
#include "tests/data/other_workstation.h"

#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"
#include "tests/support/suite_server.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <sqlite3.h>

#include <filesystem>

namespace data_testing {

namespace {

// Long enough for any machine; the test fails, rather than hangs, when the
// program does not answer.
constexpr int patience = 30000;

// The folder goes first, then the command: {"delete", "Adler"} run in /tmp/x becomes /tmp/x,
// delete, Adler.
QStringList argumentsFor(const std::vector<std::string>& arguments)
{
    QStringList list{QString::fromStdString(std::filesystem::current_path().string())};
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

class InProcess : public OtherWorkstation {
public:
    std::string kind() const override { return "connection"; }

    void change(const std::string& name, const std::string& field, const std::string& value) override
    {
        // Until the end of the method the runtime calls work on this workstation's context, so the
        // error codes read here are not those of the program under test.
        rt::ContextScope scope(context_);
        if (!find(name))
            return;
        data::AdrRecord& record = file_.record();
        // Fields and labels share their index; STRASSE is found under the label "ADR:STRASSE".
        for (int i = 0; i < record.fieldCount(); ++i)
            if (file_.fields[static_cast<std::size_t>(i)].label == "ADR:" + field)
                record.field(i) = value;
        rt::rewriteRecord(file_);
        EXPECT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
        rt::closeFile(file_);
    }

    void remove(const std::string& name) override
    {
        rt::ContextScope scope(context_);
        if (!find(name))
            return;
        rt::deleteRecord(file_);
        // Checked before the close, so that the code is the delete's own.
        EXPECT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
        rt::closeFile(file_);
    }

private:
    // Expects the caller to have entered context_. On true the file stays open with the record
    // current, and the caller must close it; on false it is closed already.
    bool find(const std::string& name)
    {
        rt::openFile(file_, rt::access::SHARED_READ_WRITE);
        EXPECT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
        file_.record().NAME = name;
        rt::setToKey(file_.KEY_NAME);
        rt::readNext(file_);
        // Reading on from a key position can bring the next name when the wanted one is missing,
        // so the name is compared too.
        const bool found = rt::errorCode() == 0 && file_.record().NAME == name;
        EXPECT_TRUE(found) << name;
        if (!found)
            rt::closeFile(file_);
        return found;
    }

    // Its own buffer, error state and file state, apart from every
    // procedure thread of the program under test.
    rt::ThreadContext context_;
    data::AdrFile file_;
};

class SecondProcess : public OtherWorkstation {
public:
    std::string kind() const override { return "process"; }

    void change(const std::string& name, const std::string& field, const std::string& value) override
    {
        runWorkstation({"change", name, field, value});
    }

    void remove(const std::string& name) override { runWorkstation({"delete", name}); }
};

} // namespace

std::unique_ptr<OtherWorkstation> otherConnection()
{
    return std::make_unique<InProcess>();
}

std::unique_ptr<OtherWorkstation> otherProcess()
{
    return std::make_unique<SecondProcess>();
}

// Looks beside the running test binary, through Linux's /proc, because the tests change the
// working directory and a relative path would not hold.
std::string workstationProgram()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "workstation").string();
}

std::string runWorkstation(const std::vector<std::string>& arguments)
{
    QProcess process;
    process.start(QString::fromStdString(workstationProgram()), argumentsFor(arguments));
    // False also when the program could not be started, not only when the time ran out.
    const bool ended = process.waitForFinished(patience);
    EXPECT_TRUE(ended) << "the workstation program did not end";
    const std::string output = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return output;
}

std::string lockedFileDescription()
{
    if (testing_support::onSuiteServer())
        return "canceling statement due to lock timeout (55P03)";
    // Gives "database is locked (5)", the text and code that SQLite itself uses.
    return std::string(sqlite3_errstr(SQLITE_BUSY)) + " (" + std::to_string(SQLITE_BUSY) + ")";
}

LockingWorkstation::LockingWorkstation()
{
    process_.start(QString::fromStdString(workstationProgram()),
                   argumentsFor({"lock", std::to_string(10 * patience), "told"}));
    std::string output;
    // The output is collected because the word may arrive in pieces. The loop also ends when the
    // program exits or stays silent for the whole wait.
    while (output.find("locked") == std::string::npos && process_.waitForReadyRead(patience))
        output += process_.readAllStandardOutput().toStdString();
    // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used
    // in a constructor.
    EXPECT_NE(output.find("locked"), std::string::npos)
        << "the workstation did not lock the file: " << process_.readAllStandardError().toStdString();
}

LockingWorkstation::~LockingWorkstation()
{
    release();
}

// May be called repeatedly: once the program has ended, or if it never started, there is nothing
// to do. The destructor relies on this after an explicit release.
void LockingWorkstation::release()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Told, not killed: a server rolls a killed client's transaction back
    // only once it notices, so its lock could outlive the process.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(patience)) {
        // The last resort when closing its input did not end the program; the second wait lets it
        // be gone before release returns.
        process_.kill();
        process_.waitForFinished(patience);
    }
}

} // namespace data_testing
