// A location may ask for longer waits than the program allows (libpq's
// connect_timeout, keepalives and tcp_user_timeout, the server's
// statement and lock timeouts in its options): the program's bounds stand
// all the same, and no call waits past them.

#include "tests/server/server_fixture.h"

#include "runtime/files/server/session.h"

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server_test {
namespace {

using rt::files::server::Row;
using rt::files::server::ServerTable;

// Every wait the location can name, as long as it can be or unbounded.
const std::string GENEROUS = " connect_timeout=600 keepalives=0 tcp_user_timeout=0"
                             " options='-c statement_timeout=0 -c lock_timeout=0"
                             " -c idle_in_transaction_session_timeout=0' application_name=generous";

class BoundedWaits : public ServerTest {
protected:
    std::unique_ptr<ServerTable> generous()
    {
        auto table = connected(server().userLocation() + GENEROUS);
        EXPECT_TRUE(table->open()) << rt::driverErrorText();
        return table;
    }
};

TEST_F(BoundedWaits, AStatementThatRunsLongIsEndedByTheServerAtTheProgramsTimeout)
{
    madeAndOpened();
    // Each added row takes the server eight seconds.
    ASSERT_TRUE(server().runSql("CREATE FUNCTION slowly() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN PERFORM pg_sleep(8); RETURN NEW; END $$; "
                                "CREATE TRIGGER slowly BEFORE INSERT ON adressen FOR EACH ROW EXECUTE FUNCTION slowly()"));
    auto table = generous();
    std::int64_t id = 0;
    EXPECT_FALSE(table->add(address("Meier"), id));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    // Cancelled by the server's statement timeout, not given up by the
    // program when the server did not answer.
    EXPECT_EQ(rt::driverErrorCode(), "57014") << rt::driverErrorText();
    std::string count;
    ASSERT_TRUE(server().runSql("SELECT count(*) FROM adressen", &count));
    EXPECT_EQ(count, "0\n");
}

TEST_F(BoundedWaits, AWaitForAnotherWorkstationsLockEndsAtTheProgramsLockTimeout)
{
    auto first = madeAndOpened();
    std::int64_t id = 0;
    ASSERT_TRUE(first->add(address("Meier"), id));
    ASSERT_TRUE(first->begin());
    Row stored;
    ASSERT_TRUE(first->readById(id, true, stored));
    auto second = generous();
    EXPECT_FALSE(second->put(id, address("Maier")));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorCode(), "55P03") << rt::driverErrorText();
    EXPECT_TRUE(first->rollback());
}

TEST_F(BoundedWaits, AServerProcessThatStallsFailsTheCallAtTheProgramsBound)
{
    madeAndOpened();
    auto table = generous();
    const pid_t backend = server().backendOf("generous");
    ASSERT_GT(backend, 0);
    kill(backend, SIGSTOP);
    std::vector<Row> rows;
    EXPECT_FALSE(table->readAfter("", 0, 10, rows));
    kill(backend, SIGCONT);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_NE(rt::driverErrorText().find("no answer from the server within 5 s"), std::string::npos)
        << rt::driverErrorText();
}

// Calls that share one bound: once a wait of one has used it up on a
// silent server, the next neither sends a statement nor connects again, so
// that it cannot wait as long once more; a call after the bound connects
// again (to a new server process) as always.
TEST_F(BoundedWaits, CallsThatShareABoundStopWaitingOnceItIsUsedUp)
{
    madeAndOpened();
    auto table = generous();
    const pid_t backend = server().backendOf("generous");
    ASSERT_GT(backend, 0);
    {
        const rt::SharedServerWait bound;
        kill(backend, SIGSTOP);
        std::vector<Row> rows;
        EXPECT_FALSE(table->readAfter("", 0, 10, rows));
        EXPECT_NE(rt::driverErrorText().find("no answer from the server within 5 s"), std::string::npos)
            << rt::driverErrorText();
        const long sent = rt::files::server::Session::allRoundTrips();
        EXPECT_FALSE(table->begin());
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
        EXPECT_NE(rt::driverErrorText().find("within 5 s"), std::string::npos) << rt::driverErrorText();
        EXPECT_EQ(rt::files::server::Session::allRoundTrips(), sent) << "statements sent once the bound was up";
    }
    EXPECT_TRUE(table->begin()) << rt::driverErrorText();
    EXPECT_TRUE(table->rollback()) << rt::driverErrorText();
    kill(backend, SIGCONT);
}

// A port where the connection is taken but nothing ever answers, as a
// server that hangs before it asks for the password.
class SilentPort {
public:
    SilentPort()
    {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(socket_, 4) == 0 && getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        if (socket_ >= 0)
            close(socket_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST(BoundedConnect, AServerThatNeverAnswersFailsTheConnectionAtTheProgramsBound)
{
    const SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    ServerTable table(addressLayout());
    EXPECT_FALSE(table.connect("host=127.0.0.1 port=" + std::to_string(silent.port()) +
                               " dbname=adressen user=adressen_user" + GENEROUS));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_NE(rt::driverErrorText().find("no connection to the server within 5 s"), std::string::npos)
        << rt::driverErrorText();
}

} // namespace
} // namespace server_test
