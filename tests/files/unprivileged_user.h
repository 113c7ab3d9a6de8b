#pragma once
// A block of a test that runs as a user whom file permissions hold for. As
// root (which the tests run as in CI), the effective user and groups become
// those of "nobody" while the object lives, and root's again afterwards; as
// anybody else nothing changes.

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

namespace files_test {

class UnprivilegedUser {
public:
    UnprivilegedUser()
    {
#ifdef _WIN32
        failure_ = "no user to change to on this platform";
#else
        if (geteuid() != 0)
            return;
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) {
            failure_ = "there is no user \"nobody\" to run as";
            return;
        }
        groups_.resize(static_cast<size_t>(getgroups(0, nullptr)));
        groups_.resize(static_cast<size_t>(getgroups(static_cast<int>(groups_.size()), groups_.data())));
        const gid_t group = nobody->pw_gid;
        group_ = getegid();
        changed_ = true;
        if (setgroups(1, &group) != 0 || setegid(group) != 0 || seteuid(nobody->pw_uid) != 0)
            failure_ = "cannot change to the user \"nobody\"";
#endif
    }

    ~UnprivilegedUser()
    {
#ifndef _WIN32
        if (!changed_)
            return;
        // Back to root first: only root may set the groups again.
        [[maybe_unused]] const int user = seteuid(0);
        [[maybe_unused]] const int group = setegid(group_);
        [[maybe_unused]] const int groups = setgroups(groups_.size(), groups_.data());
#endif
    }

    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // Empty when the block runs without special rights; else why it cannot.
    const std::string& failure() const { return failure_; }

private:
    std::string failure_;
#ifndef _WIN32
    bool changed_ = false;
    gid_t group_ = 0;
    std::vector<gid_t> groups_;
#endif
};

} // namespace files_test
