#pragma once
// A TCP proxy on 127.0.0.1 in front of a port of this machine that holds
// back what it passes on, as a network farther away would: every chunk
// read from one side is written to the other half the round-trip delay
// after it came, in the order it came, in either direction. Chunks wait
// in a queue side by side, so a question and its answer are delayed by
// the round trip once, however many bytes or chunks they take.
//
// Each connection is relayed by a poll loop of its own. The proxy also
// counts the turns of the conversation: a chunk from a client after the
// server had the last word begins one (one round trip of the protocol,
// however the bytes were cut).

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench_support {

class DelayingProxy {
public:
    DelayingProxy(int targetPort, std::chrono::microseconds roundTrip);
    ~DelayingProxy(); // stops relaying and ends every connection
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    // Empty while the proxy listens; else why it could not.
    const std::string& failure() const { return failure_; }
    int port() const { return port_; }
    // Turns begun by clients since the proxy started, over all connections.
    long turns() const { return turns_.load(); }

private:
    void accept();
    void relay(int client);

    int targetPort_;
    std::chrono::microseconds oneWay_;
    std::string failure_;
    int port_ = 0;
    int listener_ = -1;
    int stopper_[2] = {-1, -1}; // readable once the proxy stops
    std::atomic<long> turns_{0};
    std::mutex relaysLock_;
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};

} // namespace bench_support
