#pragma once
// File dialogs: the calling procedure thread waits for the file the user
// chose, an empty text when the dialog was cancelled; other threads go on
// meanwhile. A save dialog never asks about a file that is there: the
// procedure asks before it replaces one.
//
//   rt::FileQuestion question{rt::FileQuestion::Open, "Import Addresses",
//                             {"Addresses (*.csv *.vcf)", "All files (*)"}};
//   const std::string path = co_await rt::chooseFile(question);

#include <coroutine>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct FileQuestion {
    enum Kind { Open, Save };
    Kind kind = Open;
    std::string caption;
    std::vector<std::string> filters; // as "CSV files (*.csv)", the first chosen
    // Where the dialog starts: a folder, or a file's name; a bare name, and
    // nothing at all, are in the user's documents folder.
    std::string proposed;
    std::string defaultSuffix; // given to a name typed without one ("csv")
};

class FileDialogAwaiter {
public:
    explicit FileDialogAwaiter(FileQuestion question);
    FileDialogAwaiter(FileDialogAwaiter&&) = delete;
    ~FileDialogAwaiter();

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    std::string await_resume() const { return chosen_; }

private:
    FileQuestion question_;
    std::string chosen_;
    struct Shown; // the dialog while it is open
    std::unique_ptr<Shown> shown_;
};

inline FileDialogAwaiter chooseFile(FileQuestion question)
{
    return FileDialogAwaiter(std::move(question));
}

} // namespace rt
