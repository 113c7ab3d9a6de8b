#pragma once
// Another workstation on the same address file: either a connection of its
// own in this process (a second declaration of the file, with a procedure
// context of its own), or the workstation program in a process of its own.

#include "data/adr.h"

#include <QProcess>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace data_testing {

class OtherWorkstation {
public:
    virtual ~OtherWorkstation() = default;
    virtual std::string kind() const = 0;
    // Changes one field of the first address with this name; FIELD as
    // "ZUSATZ". Fails the test when it cannot.
    virtual void change(const std::string& name, const std::string& field,
                        const std::string& value) = 0;
    virtual void remove(const std::string& name) = 0;
};

std::unique_ptr<OtherWorkstation> otherConnection();
std::unique_ptr<OtherWorkstation> otherProcess();

// For tests that run against each kind.
struct WorkstationKind {
    const char* name;
    std::unique_ptr<OtherWorkstation> (*make)();
};
inline const WorkstationKind workstationKinds[] = {{"Connection", otherConnection},
                                                   {"Process", otherProcess}};
inline void PrintTo(const WorkstationKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// The workstation program, built next to this test program.
std::string workstationProgram();

// Runs the workstation program in the working directory and waits for it;
// its standard output. Fails the test when it ends with an error.
std::string runWorkstation(const std::vector<std::string>& arguments);

// A workstation that holds the file under an exclusive lock until it is
// released (or the test ends). On a server, the address table's strongest
// lock.
class LockingWorkstation {
public:
    LockingWorkstation(); // returns once the lock is held
    ~LockingWorkstation();
    void release();

private:
    QProcess process_;
};

// The error description of an operation that waited in vain for the lock
// of a LockingWorkstation: SQLite's text and code for a busy file, or the
// server's for a lock it waited for too long.
std::string lockedFileDescription();

} // namespace data_testing
