/*
 * Wraps SQLite connections and statements as owners of their handles, and reports failures through
 * the error state. A statement is prepared once, then bound, stepped and reset for each use.
 * inWriteTransaction puts a piece of work into a transaction, or lets it join the one already
 * open.
 */
#include "runtime/files/sqlite_db.h"
#include "runtime/files/damage_marks.h"
#include "runtime/files/keyed_file.h"

namespace rt::files {

Db& Db::operator=(Db&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void Db::close()
{
    // Every statement of the connection is finalized by its owner first.
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

int Db::exec(const std::string& sql)
{
    return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

int Statement::prepare(sqlite3* db, const std::string& sql, bool persistent)
{
    // The old statement goes first, so a failed prepare leaves a null handle, which reset() skips.
    sqlite3_finalize(handle_);
    handle_ = nullptr;
    return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                              persistent ? SQLITE_PREPARE_PERSISTENT : 0, &handle_, nullptr);
}

void Statement::bind(int index, std::string_view text)
{
    // SQLite copies the text, so the caller's bytes need not outlive this call.
    sqlite3_bind_text(handle_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(handle_, index, value);
}

void Statement::reset()
{
    if (handle_) {
        sqlite3_reset(handle_);
        // A reset alone keeps the bound values; clearing them makes a forgotten parameter null
        // instead of the last use's value.
        sqlite3_clear_bindings(handle_);
    }
}

std::string Statement::text(int column) const
{
    return std::string(view(column));
}

std::string_view Statement::view(int column) const
{
    // The text must be fetched before its length, which then counts UTF-8 bytes. The view holds
    // only until the statement is stepped, reset or finalized; a null reads as empty.
    const auto* bytes = sqlite3_column_text(handle_, column);
    if (!bytes)
        return {};
    return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(handle_, column))};
}

void setDriverError(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    // The low byte is the primary code: 779, a corrupt index, gives 11, SQLITE_CORRUPT.
    if ((code & 0xFF) == SQLITE_CORRUPT)
        markDamaged(db);
    setError(error::DRIVER_ERROR, sqlite3_errmsg(db), std::to_string(code));
}

void setDriverError(int resultCode, const std::string& message)
{
    setError(error::DRIVER_ERROR, message, std::to_string(resultCode));
}

int inWriteTransaction(sqlite3* db, const std::function<int()>& work)
{
    // Inside an open transaction the work joins it, and commit or roll-back stays with whoever
    // began it. The work must return SQLITE_OK to succeed; even SQLITE_DONE counts as failure.
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setDriverError(db);
        return error::DRIVER_ERROR;
    }
    int rc = work();
    if (rc == SQLITE_OK && own)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return 0;
    setDriverError(db); // before the roll-back, which would replace SQLite's message
    // SQLite rolls back by itself on some errors, and then there is nothing left to roll back.
    if (own && sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error::DRIVER_ERROR;
}

std::string quoted(std::string_view identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace rt::files
