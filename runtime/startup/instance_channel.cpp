/*
 * Carries one short line from a later start to the program already running, in two builds of one
 * interface: plain Unix sockets, and Qt's local sockets elsewhere. The sender waits within two
 * time limits and sorts a failed connection into the Reached values by which its caller gives way
 * or takes the name. The listener works from the event loop: a new connection becomes a peer, the
 * peer's bytes are gathered up to the first line end, and that line goes to the callback. The
 * handlers hold a raw pointer to the listener's state, which therefore sits on the heap at a fixed
 * address.
 */
#include "runtime/startup/instance_channel.h"

#include <QDeadlineTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#else
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace rt {

#ifdef Q_OS_UNIX

namespace {

// The socket's address; false when the path does not fit one.
bool addressOf(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the last byte is needed for the terminating
    // zero: where sun_path has 108 bytes, 107 fit.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

int localSocket()
{
    // Non-blocking, so that waiting is left to poll and its deadline; close-on-exec keeps the
    // descriptor out of programs started from here.
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd watched{fd, events, 0};
        // The remaining time is taken anew each round, so a signal that interrupts poll does not
        // lengthen the wait. A result above 0 can also mean an error or hang-up, which the
        // caller's next call on the descriptor brings out.
        const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

Reached connectWithin(int fd, const sockaddr_un& address, int connectWait)
{
    const QDeadlineTimer deadline(connectWait);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return Reached::Yes;
        switch (errno) {
        case EINTR:
            continue;
        // Either there is no socket file, or nothing listens behind it any more.
        case ENOENT:
        case ECONNREFUSED:
            return Reached::NobodyListens;
        // The connection is still being made: once the descriptor is writable, SO_ERROR tells how
        // it ended.
        case EINPROGRESS: {
            if (!waitFor(fd, POLLOUT, deadline))
                return Reached::Busy;
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            return error == 0 ? Reached::Yes
                   : error == ECONNREFUSED || error == ENOENT ? Reached::NobodyListens
                                                               : Reached::Failed;
        }
        case EAGAIN:
            // The listener's queue is full: it is there, but slow.
            if (deadline.hasExpired())
                return Reached::Busy;
            // poll cannot wait for room in another socket's queue, so connect is tried again after
            // a short pause.
            QThread::msleep(5);
            continue;
        default:
            return Reached::Failed;
        }
    }
}

} // namespace

Reached sendToListener(const QString& name, const QByteArray& message, int connectWait, int writeWait)
{
    sockaddr_un address;
    if (!addressOf(name, address))
        return Reached::Failed;
    const Descriptor socket(localSocket());
    if (socket.fd < 0)
        return Reached::Failed;
    const Reached reached = connectWithin(socket.fd, address, connectWait);
    if (reached != Reached::Yes)
        return reached;
    const QDeadlineTimer deadline(writeWait);
    for (qsizetype sent = 0; sent < message.size();) {
        // One send may take only part of the message, so the next goes on from there. MSG_NOSIGNAL
        // turns a peer that has closed into an error here; otherwise SIGPIPE would end the
        // program.
        const ssize_t n = ::send(socket.fd, message.constData() + sent, static_cast<size_t>(message.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EINTR && (errno != EAGAIN || !waitFor(socket.fd, POLLOUT, deadline)))
            break;
    }
    return Reached::Yes;
}

void removeListenerName(const QString& name)
{
    ::unlink(QFile::encodeName(name).constData());
}

struct InstanceListener::State {
    // Has no destructor that closes fd: a peer must leave through drop.
    struct Peer {
        int fd;
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray received;
    };

    qsizetype longest;
    Heard heard;
    int fd = -1;
    QString name;
    std::unique_ptr<QSocketNotifier> incoming;
    // Held by pointer, because each notifier's handler keeps its Peer's address while the vector
    // grows and moves its elements.
    std::vector<std::unique_ptr<Peer>> peers;

    void accept();
    void read(Peer* peer);
    // inSignal: the peer's notifier may be the sender of the signal in hand.
    void drop(Peer* peer, bool inSignal = true);
};

void InstanceListener::State::accept()
{
    // One activation can stand for several waiting connections, so they are taken until accept4
    // fails, normally because the queue is empty.
    for (;;) {
        const int peerFd = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peerFd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto peer = std::make_unique<Peer>(Peer{peerFd, nullptr, {}});
        Peer* raw = peer.get();
        peer->readable = std::make_unique<QSocketNotifier>(peerFd, QSocketNotifier::Read);
        QObject::connect(peer->readable.get(), &QSocketNotifier::activated, peer->readable.get(),
                         [this, raw] { read(raw); });
        // In the list before the first read, because read may drop the peer and drop looks for it
        // there.
        peers.push_back(std::move(peer));
        read(raw); // the request may have arrived while the connection waited here
    }
}

void InstanceListener::State::read(Peer* peer)
{
    char buffer[256];
    for (;;) {
        const ssize_t n = ::recv(peer->fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            peer->received.append(buffer, n);
            const qsizetype end = peer->received.indexOf('\n');
            // With longest at 52, a line end at index 51 still counts, as the line is then 52
            // bytes long. One at index 52 means at least 53 bytes, which the size check below
            // refuses. Bytes after the first line end are discarded.
            if (end >= 0 && end < longest) {
                const QByteArray line = peer->received.left(end + 1);
                drop(peer);
                heard(line); // last: it may end the listener
                return;
            }
            if (peer->received.size() > longest) {
                drop(peer);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            drop(peer); // gone without a whole line
        return;
    }
}

void InstanceListener::State::drop(Peer* peer, bool inSignal)
{
    // Watching stops before the descriptor is closed, as the system may give its number to another
    // file at once.
    peer->readable->setEnabled(false);
    // Deleting the notifier inside its own signal would destroy the handler that is running, so
    // the event loop does it later. With inSignal false, erasing the peer deletes it directly.
    if (inSignal)
        peer->readable.release()->deleteLater();
    ::close(peer->fd);
    for (auto it = peers.begin(); it != peers.end(); ++it) {
        if (it->get() == peer) {
            peers.erase(it);
            return;
        }
    }
}

InstanceListener::InstanceListener(qsizetype longest, Heard heard) : state_(std::make_unique<State>())
{
    state_->longest = longest;
    state_->heard = std::move(heard);
}

InstanceListener::~InstanceListener()
{
    // Each drop erases its peer from the list, which is what ends this loop.
    while (!state_->peers.empty())
        state_->drop(state_->peers.back().get(), false);
    state_->incoming.reset();
    // fd is set only when listen succeeded, so a listener that never got the name does not remove
    // another's.
    if (state_->fd >= 0) {
        ::close(state_->fd);
        removeListenerName(state_->name);
    }
}

bool InstanceListener::listen(const QString& name)
{
    sockaddr_un address;
    if (state_->fd >= 0 || !addressOf(name, address))
        return false;
    const int fd = localSocket();
    if (fd < 0)
        return false;
    // Made for the user alone from the start, not opened up to others
    // for a moment before a chmod.
    const mode_t before = ::umask(S_IRWXG | S_IRWXO);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(before);
    // The name is removed only if this call bound it: when bind fails because the file exists,
    // that file may belong to a running listener.
    if (!bound || ::listen(fd, 16) != 0) {
        if (bound)
            removeListenerName(name);
        ::close(fd);
        return false;
    }
    state_->fd = fd;
    state_->name = name;
    state_->incoming = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    State* state = state_.get();
    QObject::connect(state_->incoming.get(), &QSocketNotifier::activated, state_->incoming.get(),
                     [state] { state->accept(); });
    return true;
}

#else

Reached sendToListener(const QString& name, const QByteArray& message, int connectWait, int writeWait)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectWait)) {
        // A timeout is kept apart from a missing server: SingleInstance gives way on Busy but
        // removes the name on NobodyListens.
        const auto error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
            return Reached::NobodyListens;
        return error == QLocalSocket::SocketTimeoutError ? Reached::Busy : Reached::Failed;
    }
    socket.write(message);
    QDeadlineTimer deadline(writeWait);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            break;
    socket.disconnectFromServer();
    return Reached::Yes;
}

void removeListenerName(const QString& name)
{
    QLocalServer::removeServer(name);
}

struct InstanceListener::State {
    qsizetype longest;
    Heard heard;
    std::unique_ptr<QLocalServer> server;

    void accept();
};

void InstanceListener::State::accept()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        auto serve = [this, socket] {
            // Checked before looking for a line, so too many waiting bytes end the connection even
            // if a line end is among them.
            if (socket->bytesAvailable() > longest) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            socket->disconnectFromServer();
            heard(line);
        };
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, serve);
        // Data that came before readyRead was connected gives no signal of its own, so it is
        // looked for once here.
        serve();
    }
}

InstanceListener::InstanceListener(qsizetype longest, Heard heard) : state_(std::make_unique<State>())
{
    state_->longest = longest;
    state_->heard = std::move(heard);
}

InstanceListener::~InstanceListener() = default;

bool InstanceListener::listen(const QString& name)
{
    state_->server = std::make_unique<QLocalServer>();
    state_->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!state_->server->listen(name)) {
        state_->server.reset();
        return false;
    }
    State* state = state_.get();
    QObject::connect(state_->server.get(), &QLocalServer::newConnection, state_->server.get(),
                     [state] { state->accept(); });
    return true;
}

#endif

} // namespace rt
