#include "runtime/startup/single_instance.h"
#include "runtime/startup/instance_channel.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace rt {

namespace {

// What a later start sends; anything else on the socket is ignored.
const QByteArray comeForward = "come forward\n";

// Bounds for a later start, so that a first instance that hangs cannot
// keep it from ending.
constexpr int lockWait = 5000;
constexpr int connectWait = 2000;
constexpr int writeWait = 2000;

QString userIdentity()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    // The home folder tells one user from another on every platform.
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
#endif
}

// Keeps a file name portable and short: socket paths have a small limit.
QString safeName(const QString& text)
{
    QString safe;
    for (QChar c : text.left(40))
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : u'_';
    if (safe != text) // two keys that differ only in what was replaced stay apart
        safe += u'-' + QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    return safe;
}

// The user's runtime folder belongs to the user alone and lives as long as
// the session; the temporary folder is the fallback, where the user's
// identity in the names keeps users apart.
QString instanceFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString instanceName(const std::string& key)
{
    return safeName(QString::fromStdString(key)) + u'-' + userIdentity() + QStringLiteral(".instance");
}

QString serverName(const QString& folder, const QString& name)
{
#ifdef Q_OS_UNIX
    return folder + u'/' + name;
#else
    Q_UNUSED(folder);
    return name; // a pipe name, not a path
#endif
}

// QLockFile's own wait doubles its pauses; the lock is held only for a
// moment, so short pauses let a start that waited go on at once.
bool takeLock(QLockFile& lock)
{
    QDeadlineTimer deadline(lockWait);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

struct SingleInstance::State {
    std::string key;
    std::function<void()> activate;
    std::unique_ptr<InstanceListener> listener;

    bool listen(const QString& name);
};

bool SingleInstance::State::listen(const QString& name)
{
    // A request is short; a peer that sends more is not one of ours.
    listener = std::make_unique<InstanceListener>(4 * comeForward.size(), [this](const QByteArray& line) {
        if (line == comeForward && activate)
            activate();
    });
    if (!listener->listen(name)) {
        listener.reset();
        return false;
    }
    return true;
}

SingleInstance::SingleInstance(std::string key) : state_(std::make_unique<State>())
{
    state_->key = std::move(key);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (state_->listener)
        return true;
    const QString folder = instanceFolder();
    const QString instance = instanceName(state_->key);
    const QString name = serverName(folder, instance);

    // Reaching the first instance and otherwise listening is one step for
    // all starts of the same user: two programs started at the same moment
    // cannot both find nobody and both listen. A lock left by a crashed
    // start is taken over by QLockFile.
    QLockFile lock(folder + u'/' + instance + QStringLiteral(".lock"));
    const bool locked = takeLock(lock);

    // A connection that only timed out means somebody holds the name.
    const Reached first = sendToListener(name, comeForward, connectWait, writeWait);
    if (first == Reached::Yes || first == Reached::Busy)
        return false;
    if (first == Reached::NobodyListens || locked)
        removeListenerName(name); // left behind by an instance that crashed
    // When listening fails the program still runs: a missing guard against
    // a second instance is better than a program that never starts.
    state_->listen(name);
    return true;
}

void SingleInstance::onActivationRequest(std::function<void()> activate)
{
    state_->activate = std::move(activate);
}

} // namespace rt
