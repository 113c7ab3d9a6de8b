#pragma once
// The channel by which a later start of the program reaches the first
// instance: a local socket, named by a path in the user's folder on Unix
// and by a pipe name elsewhere. On Unix it is the system's own socket,
// watched by the event loop, so that a start does not load Qt's network
// library and what that links (Kerberos, the proxy resolver) for it.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace rt {

enum class Reached {
    Yes,           // the message was handed to the listener
    NobodyListens, // no listener: the name is free, or left by one that crashed
    Busy,          // somebody holds the name but did not take the message in time
    Failed,        // the name cannot serve as a channel at all
};

// Connects within connectWait milliseconds and writes the message within
// writeWait more.
Reached sendToListener(const QString& name, const QByteArray& message, int connectWait, int writeWait);

// Frees a name that a listener which crashed left behind.
void removeListenerName(const QString& name);

class InstanceListener {
public:
    // What a peer sent, up to and including its first line end; a peer
    // that sends more than `longest` bytes before it is not one of ours.
    using Heard = std::function<void(const QByteArray& line)>;
    InstanceListener(qsizetype longest, Heard heard);
    ~InstanceListener(); // stops listening and frees the name
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // Listens on the name, for the user alone; false when it cannot.
    bool listen(const QString& name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rt
