// Another workstation in a process of its own (the workstation program)
// changes the file while this one holds positions in it, and locks it.

#include "file_fixture.h"
#include "runtime/files/blocking_calls.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <memory>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; posix_spawn gets it so that the child
// inherits this process's environment.
extern char** environ;

namespace files_test {
namespace {

// A workstation process with its standard output read through a pipe.
class Workstation {
public:
    // The strings in args become argv[1] onwards, after the program's path. If pipe() fails, no
    // process starts: pid_ stays -1 and output_ null, so line() returns an empty text and the
    // destructor has nothing to do.
    explicit Workstation(const std::vector<std::string>& args)
    {
        // Waiting for another process blocks this one: its reads let go first.
        rt::beforeBlockingCall();
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the write end becomes standard output, and the child's copy of the read end
        // is closed, as only this process reads.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> all{workstationProgram().string()};
        all.insert(all.end(), args.begin(), args.end());
        // posix_spawn wants writable pointers ended by a null one. They point into the strings of
        // all, which must stay unchanged until the spawn is done.
        std::vector<char*> argv;
        for (auto& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // A failure comes back as the return value and leaves pid_ unspecified, so it is set to -1
        // again for the destructor's check.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // End of output is seen only once every copy of the write end is closed. If this one
        // stayed open, lines() would wait forever after the child had ended.
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    // A test that leaves early, by a failed ASSERT for example, must not leave the process running
    // with its lock. Killing needs the wait after it, or a zombie remains; once waited for, the
    // number may belong to another process and must not be signalled.
    ~Workstation()
    {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            fclose(output_);
    }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // Blocks until the process has written a line. An empty result means the end of the output or
    // an empty line, which callers cannot tell apart; a line above 1023 bytes comes in pieces.
    std::string line()
    {
        char buffer[1024];
        if (!output_ || !fgets(buffer, sizeof buffer, output_))
            return {};
        std::string text = buffer;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Reads until line() returns an empty text, so an empty line ends the list just as the end of
    // the output does.
    std::vector<std::string> lines()
    {
        std::vector<std::string> all;
        for (std::string text = line(); !text.empty(); text = line())
            all.push_back(text);
        return all;
    }

    // Blocks until the process ends, and gives -1 if a signal ended it. Call it once, and read
    // long output first: a process writing into a full pipe never gets to its end.
    int exitCode()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // SIGKILL cannot be caught, so the process has no chance to tidy up; the system drops its file
    // locks as it ends. The wait makes sure that has happened before the test goes on.
    void stop()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        waited_ = true;
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool waited_ = false;
};

class SecondProcess : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // After a fatal failure in SetUp googletest skips the test body, so a missing program is
        // reported once, by its path.
        ASSERT_TRUE(std::filesystem::exists(workstationProgram())) << workstationProgram();
        createAndOpen(ADR);
        for (const auto& [name, ort] : std::vector<std::pair<const char*, const char*>>{
                 {"Adam", ""}, {"Berta", ""}, {"Cäsar", ""}, {"Emil", ""}})
            add(ADR, name, ort);
    }

    // Runs one command to its end, with the test's folder as the first argument. The output is
    // read only to drain the pipe and is thrown away.
    int workstation(const std::vector<std::string>& args)
    {
        std::vector<std::string> all{folder().string()};
        all.insert(all.end(), args.begin(), args.end());
        Workstation process(all);
        process.lines();
        return process.exitCode();
    }
};

// The positions are taken before the changes. Afterwards the key order is Adam, Bernd, Cäsar,
// Cora, Emil: Bernd has come in just before the place where Berta was, and Cäsar stands before
// Cora although its umlaut has the higher bytes.
TEST_F(SecondProcess, PositionsHoldWhileItAddsChangesAndDeletesAroundThem)
{
    const std::string berta = positionOf(ADR, "Berta");
    const std::string caesar = positionOf(ADR, "Cäsar");
    ASSERT_EQ(workstation({"add", "Bernd"}), 0);
    ASSERT_EQ(workstation({"add", "Cora"}), 0);
    ASSERT_EQ(workstation({"change", "Cäsar", "ORT", "Rom"}), 0);
    ASSERT_EQ(workstation({"delete", "Berta"}), 0);

    rt::resetToPosition(ADR.KEY_NAME, berta);
    EXPECT_EQ(read(true), "CäsarRom") << "the deleted record's next neighbour";
    rt::resetToPosition(ADR.KEY_NAME, berta);
    EXPECT_EQ(read(false), "Bernd") << "and its previous one, added meanwhile";
    // A position whose record still exists yields that record first, with the other process's new
    // ORT, and only then the one after it.
    rt::resetToPosition(ADR.KEY_NAME, caesar);
    EXPECT_EQ(read(true), "CäsarRom");
    EXPECT_EQ(read(true), "Cora");
    // Rereading wants exactly this record. No neighbour stands in for it, unlike reading on from
    // the position.
    rt::rereadByPosition(ADR.KEY_NAME, berta);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
}

// The five fields are joined by bars, so an address with only a name shows as the name and four
// bars. Adam is changed through this process first, which shows that the other one reads what was
// written here.
TEST_F(SecondProcess, ListsTheFileInKeyOrder)
{
    positionOf(ADR, "Adam");
    ADR->ZUSATZ = "c/o Meier";
    ADR->STRASSE = "Hauptstraße 1";
    ADR->PLZ = "01067";
    ADR->ORT = "Dresden";
    rt::rewriteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    Workstation process({folder().string(), "list"});
    EXPECT_EQ(process.lines(), (std::vector<std::string>{"Adam|c/o Meier|Hauptstraße 1|01067|Dresden", "Berta||||",
                                                         "Cäsar||||", "Emil||||"}));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(SecondProcess, ItsLockMakesOpenReadAndWriteFailWithTheDriversError)
{
    rt::closeFile(ADR);
    open(OTHER); // opened before the lock
    Workstation locker({folder().string(), "lock", "60000"});
    // Blocks until the process reports its lock; without this the open below could come before the
    // lock and succeed.
    ASSERT_EQ(locker.line(), "locked");

    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorText(), sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(rt::driverErrorCode(), std::to_string(SQLITE_BUSY));
    rt::setToStart(OTHER.KEY_NAME);
    rt::readNext(OTHER);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    rt::addRecord(OTHER);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);

    // With the locker gone the same open works. Four names show that the add refused under the
    // lock left nothing behind.
    locker.stop();
    open(ADR);
    EXPECT_EQ(allNames(ADR).size(), 4u);
}

// Workstations that find no file and all create it at the same moment:
// one file is made, none replaces another, and every workstation adds its
// address to that one.
class CreatingTheFileAtOnce : public FileTest {
protected:
    void allAddToOneFile(int rounds)
    {
        constexpr int WORKSTATIONS = 8;
        for (int round = 0; round < rounds; ++round) {
            std::filesystem::remove(rt::fileName(ADR));
            std::vector<std::unique_ptr<Workstation>> started;
            // All eight are started before any is waited for, so that their creates overlap. They
            // are held by pointer because a Workstation can be neither copied nor moved.
            for (int i = 0; i < WORKSTATIONS; ++i)
                started.push_back(std::make_unique<Workstation>(
                    std::vector<std::string>{folder().string(), "add", "Name " + std::to_string(i)}));
            for (auto& workstation : started)
                EXPECT_EQ(workstation->exitCode(), 0) << "round " << round;
            open(ADR);
            // The names differ by their number, so fewer than eight would mean that an address
            // went into a file which was then lost.
            EXPECT_EQ(allNames(ADR).size(), static_cast<size_t>(WORKSTATIONS)) << "round " << round;
            rt::closeFile(ADR);
        }
    }
};

TEST_F(CreatingTheFileAtOnce, AllWorkstationsAddToOneFile)
{
    allAddToOneFile(5);
}

// On a machine so loaded that a create stalls for seconds, the files the
// others are making look left alone, and every create's check for leftovers
// looks into them. Here they are aged as they appear, and looked into as
// that check does, as by one more create: each still ends in the one file.
TEST_F(CreatingTheFileAtOnce, AllWorkstationsAddToOneFileThoughTheFilesBeingMadeLookLeftAlone)
{
    std::atomic<bool> done = false;
    // The thread uses done and the fixture by reference, so it must be joined before the test
    // returns; destroying a joinable std::thread also ends the program.
    std::thread lookingIn([&] {
        const auto folder = this->folder();
        while (!done) {
            // Files are renamed and removed while the loop runs, so errors are expected: a failed
            // step just ends this pass and the next one lists the folder again.
            std::error_code ignored;
            for (std::filesystem::directory_iterator entry(folder, ignored), end; !ignored && entry != end;
                 entry.increment(ignored)) {
                const std::string name = entry->path().filename().string();
                if (!name.starts_with("ADRESSEN.db-new-"))
                    continue;
                std::filesystem::last_write_time(
                    entry->path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ignored);
                // A journal belongs to SQLite and is no database by itself: it is aged like the
                // rest but not opened.
                if (name.ends_with("-journal"))
                    continue;
                // Without SQLITE_OPEN_CREATE in the flags, a file that has vanished since it was
                // listed is not made anew.
                RawDb made(entry->path().string(), SQLITE_OPEN_READWRITE);
                if (made.exec("BEGIN EXCLUSIVE") == SQLITE_OK)
                    made.exec("ROLLBACK");
            }
        }
    });
    allAddToOneFile(20); // the stalls it shows come at moments
    done = true;
    lookingIn.join();
}

// A name that is not stored, a refused field and an unknown command each end with 1, distinct from
// the -1 that exitCode() gives for a process ended by a signal. None of them changes the number of
// addresses.
TEST_F(SecondProcess, FailsWithExitCodeOne)
{
    EXPECT_EQ(workstation({"delete", "Nobody"}), 1);
    EXPECT_EQ(workstation({"change", "Adam", "GEBURTSTAG", "1.1."}), 1);
    EXPECT_EQ(workstation({"frobnicate"}), 1);
    EXPECT_EQ(allNames(ADR).size(), 4u);
}

} // namespace
} // namespace files_test
