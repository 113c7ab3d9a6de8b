/*
 * Relays TCP connections over loopback and holds every chunk back for half the round trip in each
 * direction. The constructor opens the listener and starts an acceptor thread, which gives each
 * connection a relay thread with two queues, one per direction. A relay sleeps until there is
 * input, a due chunk can be written or the next one falls due. All these threads also watch one
 * pipe: the destructor writes a byte that none of them reads, so the pipe stays readable and stops
 * them all.
 */
#include "bench/support/delaying_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>

namespace bench_support {

namespace {

using Clock = std::chrono::steady_clock;

// The delay is the same for all chunks of a connection, so due times never fall along a queue and
// looking at the front is enough.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One direction of a connection: what was read from `from` and waits to
// be written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> waiting;
    size_t written = 0; // of the first chunk
    bool ended = false; // `from` has closed its side
    bool passedOn = false; // and `to` was told so, after the last chunk

    bool hasDue(Clock::time_point now) const { return !waiting.empty() && waiting.front().due <= now; }
    bool done() const { return passedOn; }
};

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Small writes go out at once: the delay is ours to add, not Nagle's.
void prepareSocket(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // One thread serves both directions, so a blocking read or write on one side would hold up the
    // other.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// Looks at errno, so it must be called straight after the failed call. An interrupted call counts
// as one to repeat.
bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Reads what is there into the queue; false when the connection failed.
bool readChunk(Direction& direction, std::chrono::microseconds delay, bool& gotSome)
{
    char buffer[65536];
    const ssize_t got = recv(direction.from, buffer, sizeof buffer, 0);
    if (got > 0) {
        direction.waiting.push_back({Clock::now() + delay, std::string(buffer, static_cast<size_t>(got))});
        gotSome = true;
    } else if (got == 0) {
        // End of stream is no failure: chunks still queued are written before it is passed on.
        direction.ended = true;
    } else if (!wouldBlock()) {
        return false;
    }
    return true;
}

// Writes the chunks that are due, as far as the other side takes them;
// false when the connection failed.
bool writeDue(Direction& direction)
{
    // A chunk may go out in parts: if 60 of 100 bytes are taken, written becomes 60 and the next
    // send starts there.
    while (direction.hasDue(Clock::now())) {
        const std::string& bytes = direction.waiting.front().bytes;
        const ssize_t sent = send(direction.to, bytes.data() + direction.written, bytes.size() - direction.written,
                                  MSG_NOSIGNAL);
        // A full socket buffer leaves the chunk at the front, still due, so the next poll waits
        // for room.
        if (sent < 0)
            return wouldBlock();
        direction.written += static_cast<size_t>(sent);
        if (direction.written == bytes.size()) {
            direction.waiting.pop_front();
            direction.written = 0;
        }
    }
    // Closes only the writing half, so an answer can still come back the other way.
    if (direction.ended && direction.waiting.empty() && !direction.passedOn) {
        shutdown(direction.to, SHUT_WR);
        direction.passedOn = true;
    }
    return true;
}

// When the poll loop must wake for the next chunk not yet due, if any.
std::optional<Clock::time_point> nextDue(const Direction& a, const Direction& b, Clock::time_point now)
{
    // Chunks already due are passed over, since polling for room to write covers them; a timeout
    // for them would have run out already and make the loop spin.
    std::optional<Clock::time_point> next;
    for (const Direction* direction : {&a, &b})
        if (!direction->waiting.empty() && direction->waiting.front().due > now)
            if (!next || direction->waiting.front().due < *next)
                next = direction->waiting.front().due;
    return next;
}

} // namespace

// Halves the delay in whole microseconds, so 25 becomes 12 each way. After a failure no thread is
// started and failure_ holds the reason.
DelayingProxy::DelayingProxy(int targetPort, std::chrono::microseconds roundTrip)
    : targetPort_(targetPort), oneWay_(roundTrip / 2)
{
    if (pipe2(stopper_, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free port, which getsockname then reports.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        failure_ = std::string("the proxy cannot listen: ") + std::strerror(errno);
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the pipe at once.
    acceptor_ = std::thread(&DelayingProxy::accept, this);
}

DelayingProxy::~DelayingProxy()
{
    if (stopper_[1] >= 0) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t written = write(stopper_[1], &stop, 1);
    }
    // The acceptor goes first: only it adds relays, so after this join the list can be walked
    // without the lock.
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& relay : relays_)
        relay.join();
    // Closed only after the joins, as the threads poll these descriptors until they end.
    for (const int descriptor : {listener_, stopper_[0], stopper_[1]})
        if (descriptor >= 0)
            close(descriptor);
}

void DelayingProxy::accept()
{
    for (;;) {
        pollfd watched[] = {{stopper_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[0].revents != 0)
            return;
        if (watched[1].revents == 0)
            continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::lock_guard<std::mutex> lock(relaysLock_);
        relays_.emplace_back(&DelayingProxy::relay, this, client);
    }
}

// Opens a connection to the target for this client, or closes the client when that fails, then
// shuttles chunks until both directions are finished, one side fails or the proxy stops.
void DelayingProxy::relay(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(targetPort_);
    if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        close(client);
        if (server >= 0)
            close(server);
        return;
    }
    // Only after connect, which is meant to block until the target has answered.
    prepareSocket(client);
    prepareSocket(server);
    // Woken when a chunk is due, not up to the usual 50 µs later.
    prctl(PR_SET_TIMERSLACK, 1UL);
    Direction up{client, server, {}, 0, false, false};
    Direction down{server, client, {}, 0, false, false};
    // Starts as true so that the client's first chunk counts as a turn.
    bool serverSpokeLast = true;
    while (!up.done() || !down.done()) {
        const Clock::time_point now = Clock::now();
        // An ended side stays readable and an idle socket is nearly always writable, so asking for
        // either without need would wake the loop endlessly.
        const auto events = [&](const Direction& reading, const Direction& writing) {
            return static_cast<short>((reading.ended ? 0 : POLLIN) | (writing.hasDue(now) ? POLLOUT : 0));
        };
        pollfd watched[] = {{stopper_[0], POLLIN, 0}, {client, events(up, down), 0}, {server, events(down, up), 0}};
        timespec wait{};
        const std::optional<Clock::time_point> due = nextDue(up, down, now);
        // With nothing waiting to fall due, the poll has no timeout. Otherwise the rest is split:
        // 1.5 s becomes 1 second and 500000000 nanoseconds.
        if (due) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*due - now).count();
            wait.tv_sec = static_cast<time_t>(left / 1000000000);
            wait.tv_nsec = static_cast<long>(left % 1000000000);
        }
        if (ppoll(watched, 3, due ? &wait : nullptr, nullptr) < 0 && errno != EINTR)
            break;
        if (watched[0].revents != 0)
            break;
        // A side that failed, or hung up with nothing more to say, ends it.
        if ((watched[1].revents & POLLERR) || (watched[2].revents & POLLERR) ||
            ((watched[1].revents & POLLHUP) && up.ended) || ((watched[2].revents & POLLHUP) && down.ended))
            break;
        bool fromClient = false;
        bool fromServer = false;
        if ((watched[1].revents & (POLLIN | POLLHUP)) && !up.ended && !readChunk(up, oneWay_, fromClient))
            break;
        if ((watched[2].revents & (POLLIN | POLLHUP)) && !down.ended && !readChunk(down, oneWay_, fromServer))
            break;
        // Three chunks from the client, an answer, then one more chunk make two turns. When both
        // sides are read in one pass, the client counts first and the server keeps the last word.
        if (fromClient && serverSpokeLast) {
            ++turns_;
            serverSpokeLast = false;
        }
        serverSpokeLast = serverSpokeLast || fromServer;
        if (!writeDue(up) || !writeDue(down))
            break;
    }
    // Reached however the loop ended; chunks still queued are dropped.
    close(client);
    close(server);
}

} // namespace bench_support
