#pragma once
// Thin owners of an SQLite connection and its statements. A statement is
// reset as soon as its rows have been taken, so that no read keeps a lock
// on the file between two operations of the file services.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt::files {

class Db {
public:
    Db() = default;
    explicit Db(sqlite3* handle) : handle_(handle) {}
    Db(Db&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Db& operator=(Db&& other) noexcept;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() { close(); }

    sqlite3* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void close();

    // Runs statements that return no rows; the SQLite result code.
    int exec(const std::string& sql);

private:
    sqlite3* handle_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle_); }

    // The SQLite result code; on failure the statement stays empty.
    int prepare(sqlite3* db, const std::string& sql, bool persistent = false);
    explicit operator bool() const { return handle_ != nullptr; }
    sqlite3_stmt* get() const { return handle_; }

    void bind(int index, std::string_view text);
    void bind(int index, std::int64_t value);
    int step() { return sqlite3_step(handle_); }
    void reset();

    std::int64_t integer(int column) const { return sqlite3_column_int64(handle_, column); }
    std::string text(int column) const;
    // Valid until the statement steps or resets.
    std::string_view view(int column) const;
    bool isNull(int column) const { return sqlite3_column_type(handle_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* handle_ = nullptr;
};

// Resets a statement when the block that used it ends.
class ResetAtEnd {
public:
    explicit ResetAtEnd(Statement& statement) : statement_(statement) {}
    ResetAtEnd(const ResetAtEnd&) = delete;
    ResetAtEnd& operator=(const ResetAtEnd&) = delete;
    ~ResetAtEnd() { statement_.reset(); }

private:
    Statement& statement_;
};

// A failure of SQLite itself: error 90 with its own message and extended
// result code. A connection's failure that shows its file damaged also
// marks the file, so that its next open checks it thoroughly.
void setDriverError(sqlite3* db);
void setDriverError(int resultCode, const std::string& message);

// Runs statements inside a write transaction of their own unless one is
// already active; 0, or error 90 with SQLite's failure.
int inWriteTransaction(sqlite3* db, const std::function<int()>& work);

// An identifier quoted for SQL.
std::string quoted(std::string_view identifier);

} // namespace rt::files
