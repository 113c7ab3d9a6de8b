#pragma once
// A print system of the test's own: cupsd with its configuration, spool
// and socket in a folder of the test, and queues whose backend keeps each
// job's document as a file, as a PDF printer does. It answers only on its
// socket, so tests that use one run side by side.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace report_testing {

class PrivateCups {
public:
    explicit PrivateCups(const std::filesystem::path& folder);
    ~PrivateCups(); // stops the cupsd it started
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool running() const { return running_; }
    const std::filesystem::path& socket() const { return socket_; }
    // A queue that writes its jobs' documents into its own folder.
    bool addQueue(const std::string& name, bool makeDefault);
    bool refuseJobs(const std::string& name);
    // The documents a queue has written so far.
    std::vector<std::filesystem::path> documents(const std::string& name) const;
    std::string log() const;

private:
    bool admin(const std::string& arguments) const;

    std::filesystem::path folder_;
    std::filesystem::path socket_;
    pid_t cupsd_ = -1;
    bool running_ = false;
};

} // namespace report_testing
