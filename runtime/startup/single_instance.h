#pragma once
// One running instance per user session. The first instance listens on a
// local socket named after the key and the user; a later start that
// reaches it asks it to come forward and ends.

#include <functional>
#include <memory>
#include <string>

namespace rt {

class SingleInstance {
public:
    explicit SingleInstance(std::string key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the first instance (it now listens). False when
    // another instance runs: it has been asked to come forward.
    bool claim();

    // What the first instance does when a later start asks it to come forward.
    void onActivationRequest(std::function<void()> activate);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rt
