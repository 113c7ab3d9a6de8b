// A commit whose answer came is a commit, even when the connection then
// fails before the end of that answer: the write is reported done and the
// next call connects again. Only a commit whose answer never came stays
// undecided, and is reported as a failure. The connection goes through a
// proxy of the test's own that ends it at the commit's answer, just
// before or just after passing it on.

#include "tests/server/server_fixture.h"

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server_test {
namespace {

using rt::files::server::ServerTable;

// Passes connections on to the server's port, and ends the first whose
// server says "COMMIT" there: before that answer reaches the program, or
// just after it.
class CuttingProxy {
public:
    CuttingProxy(int serverPort, bool passTheAnswer) : serverPort_(serverPort), passTheAnswer_(passTheAnswer)
    {
        listening_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening_, 4) != 0 || getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            pipe(stop_) != 0)
            return;
        port_ = ntohs(address.sin_port);
        relay_ = std::thread([this] { relayAll(); });
    }
    ~CuttingProxy()
    {
        if (relay_.joinable()) {
            const char stop = 's';
            (void)!write(stop_[1], &stop, 1);
            relay_.join();
        }
        for (int fd : {listening_, stop_[0], stop_[1]})
            if (fd >= 0)
                close(fd);
    }
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    bool cut() const { return cut_; }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }

    // Waits for the sockets (after the stop's pipe in `watched`); whether
    // the stop was asked for.
    bool stopAsked(pollfd* watched, nfds_t count)
    {
        watched[0] = {stop_[0], POLLIN, 0};
        poll(watched, count, -1);
        return watched[0].revents != 0;
    }

    void relayAll()
    {
        for (;;) {
            pollfd watched[2] = {{}, {listening_, POLLIN, 0}};
            if (stopAsked(watched, 2))
                return;
            const int program = accept(listening_, nullptr, nullptr);
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(serverPort_);
            const bool stopped = program >= 0 && server >= 0 &&
                                 connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                                 relay(program, server);
            for (int fd : {program, server})
                if (fd >= 0)
                    close(fd);
            if (stopped)
                return;
        }
    }

    // Until either side ends, or the cut; whether the stop was asked for.
    bool relay(int program, int server)
    {
        std::string fromServer;
        char bytes[16384];
        for (;;) {
            pollfd watched[3] = {{}, {program, POLLIN, 0}, {server, POLLIN, 0}};
            if (stopAsked(watched, 3))
                return true;
            if (watched[1].revents != 0) {
                const ssize_t got = read(program, bytes, sizeof bytes);
                if (got <= 0 || write(server, bytes, static_cast<size_t>(got)) != got)
                    return false;
            }
            if (watched[2].revents != 0) {
                const ssize_t got = read(server, bytes, sizeof bytes);
                if (got <= 0)
                    return false;
                fromServer.append(bytes, static_cast<size_t>(got));
                if (!passOn(program, fromServer))
                    return false;
            }
        }
    }

    // Passes on the server's whole messages (a type, then a length that
    // counts itself); false at the cut.
    bool passOn(int program, std::string& fromServer)
    {
        size_t whole = 0;
        while (fromServer.size() - whole >= 5) {
            const auto byte = [&](size_t at) { return static_cast<unsigned char>(fromServer[whole + at]); };
            const size_t length = (size_t(byte(1)) << 24) | (size_t(byte(2)) << 16) | (size_t(byte(3)) << 8) | byte(4);
            if (fromServer.size() - whole < 1 + length)
                break;
            const bool commit = !cut_ && fromServer[whole] == 'C' &&
                                fromServer.compare(whole + 5, length - 4, std::string("COMMIT\0", 7)) == 0;
            if (commit) {
                if (passTheAnswer_)
                    whole += 1 + length;
                cut_ = true;
                (void)!write(program, fromServer.data(), whole);
                return false;
            }
            whole += 1 + length;
        }
        const bool passed = write(program, fromServer.data(), whole) == static_cast<ssize_t>(whole);
        fromServer.erase(0, whole);
        return passed;
    }

    int serverPort_;
    bool passTheAnswer_;
    int listening_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> cut_{false};
    std::thread relay_;
};

struct CommitCase {
    const char* name;
    bool answerCame;
};

void PrintTo(const CommitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ACommitWhoseConnectionFails : public ServerTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(ACommitWhoseConnectionFails, IsDoneOnceItsAnswerCame)
{
    madeAndOpened();
    const CuttingProxy proxy(server().port(), GetParam().answerCame);
    ASSERT_GT(proxy.port(), 0);
    auto table = connected("host=127.0.0.1 port=" + std::to_string(proxy.port()) +
                           " dbname=adressen user=adressen_user sslmode=disable gssencmode=disable");
    ASSERT_TRUE(table->open()) << rt::driverErrorText();
    std::int64_t id = 0;
    const bool added = table->add(address("Meier"), id);
    ASSERT_TRUE(proxy.cut());
    // The commit was made on the server either way.
    std::string stored;
    ASSERT_TRUE(server().runSql("SELECT name FROM adressen", &stored));
    EXPECT_EQ(stored, "Meier\n");
    if (GetParam().answerCame) {
        EXPECT_TRUE(added) << rt::driverErrorText();
        EXPECT_EQ(rt::errorCode(), rt::error::NONE);
    } else {
        EXPECT_FALSE(added);
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
        EXPECT_EQ(rt::driverErrorCode(), "08006") << rt::driverErrorText();
    }
    // The next call connects again.
    std::vector<rt::files::server::Row> rows;
    EXPECT_TRUE(table->readAfter("", 0, 10, rows)) << rt::driverErrorText();
    EXPECT_EQ(namesOf(rows), std::vector<std::string>{"Meier"});
}

INSTANTIATE_TEST_SUITE_P(Answers, ACommitWhoseConnectionFails,
                         ::testing::Values(CommitCase{"AnswerCame", true}, CommitCase{"AnswerLost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server_test
