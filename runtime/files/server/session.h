#pragma once
// One connection to a PostgreSQL server, with a bound on every wait: the
// connection is made within CALL_LIMIT, and every statement either has
// its answer within CALL_LIMIT or the connection is given up (a server
// that stopped answering, a stalled network), so that no caller waits
// longer; where calls share one bound (SharedServerWait), their waits end
// when it does. The server itself ends a statement that runs longer than its
// statement timeout, and a wait for another connection's lock after its
// lock timeout, both below the bound. Statements are prepared with typed
// parameters, which travel apart from the statement in binary form, as
// the results do: no statement is ever made from data.
//
// A statement whose result came is done, even where the connection fails
// before the rest of its answer: a commit is answered only once it is
// made. Every write runs inside a transaction, so a write whose result
// came is lost with such a connection, and its commit fails.
//
// Failures set the file services' error state: code 90 with the server's
// reason as the driver's text and its SQLSTATE as the driver's code (a
// table that is not there gives 2). Passwords never pass through here:
// they stay in libpq's own files.

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt::files::server {

inline constexpr std::chrono::milliseconds CALL_LIMIT{5000};

// Type numbers of the server's types that our statements use.
namespace type {
inline constexpr unsigned BYTEA = 17;
inline constexpr unsigned INT8 = 20;
inline constexpr unsigned INT4 = 23;
inline constexpr unsigned TEXT = 25;
inline constexpr unsigned BYTEA_ARRAY = 1001;
inline constexpr unsigned TEXT_ARRAY = 1009;
inline constexpr unsigned INT8_ARRAY = 1016;
} // namespace type

// A parameter's bytes in the binary form of its type.
struct Parameter {
    std::string bytes;
    bool null = false;
    static Parameter none() { return {{}, true}; }
    static Parameter text(std::string_view value) { return {std::string(value)}; }
    static Parameter bytea(std::string_view value) { return {std::string(value)}; }
    static Parameter int8(std::int64_t value);
    static Parameter int4(std::int32_t value);
    // A one-dimensional array of texts or byte strings, none of them null.
    static Parameter array(unsigned elementType, const std::vector<std::string>& values);
};

class Result {
public:
    Result() = default;
    explicit Result(PGresult* result) : result_(result, PQclear) {}
    explicit operator bool() const { return result_ != nullptr; }
    int rows() const { return PQntuples(result_.get()); }
    std::string_view bytes(int row, int column) const;
    std::int64_t int8(int row, int column) const;
    bool isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
    // Rows an INSERT, UPDATE or DELETE touched.
    long affected() const;

private:
    std::shared_ptr<PGresult> result_;
};

class Session {
public:
    Session() = default;
    ~Session() { close(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects to a location: a connection URI or a key/value string, as
    // libpq reads them; our bounds are added to what it names.
    bool connect(const std::string& location);
    void close();
    bool isOpen() const { return connection_ != nullptr; }

    bool prepare(const std::string& name, const std::string& sql, const std::vector<unsigned>& types);
    // Runs a prepared statement; an empty result on failure.
    Result run(const std::string& name, const std::vector<Parameter>& parameters = {});
    // Runs a statement of constant text once, with typed parameters.
    Result runOnce(const std::string& sql, const std::vector<unsigned>& types = {},
                   const std::vector<Parameter>& parameters = {});
    // A COPY … FROM STDIN in three steps, two round trips however many
    // rows: statements of constant text that end in the COPY, answered by
    // the server's call for its data; the data (in the COPY format they
    // name) in as many pieces as the caller likes, each sent without
    // waiting for an answer, so that the server takes it in while the
    // caller makes the next; and the end, whose answer is the COPY's
    // result, or an empty one when it or a statement before it failed.
    // While a copy is open no other statement can be sent.
    // Runs a prepared statement once for each list of parameters, every
    // one sent before the first answer is awaited (libpq's pipeline): one
    // round trip for them all. The server runs none after the first that
    // fails: the index of that one (its error set), the count of lists when
    // none failed, -1 when the connection failed.
    long runEach(const std::string& name, const std::vector<std::vector<Parameter>>& each);
    bool beginCopy(const std::string& sql);
    bool sendCopyData(std::string_view data);
    Result endCopy();
    bool copying() const { return copying_; }

    // Messages (each a round trip) sent to the server since the session
    // was made, over every connection it made: a count taken before a
    // connection was lost still holds after it connected again.
    long roundTrips() const { return roundTrips_; }
    // Messages sent by every connection this program has made: what a run
    // that opens and closes its files costs.
    static long allRoundTrips();

private:
    bool canSend();
    void counted();
    bool flushed(std::chrono::steady_clock::time_point deadline);
    enum class Answered { Ended, CopyIn, Lost };
    Answered receive(std::chrono::steady_clock::time_point deadline, Result& out, bool& failed);
    bool sent(bool queued, std::chrono::steady_clock::time_point& deadline);
    Result await(bool queued);
    Result answer(const Result& out, bool failed);
    Result endedEarly(const Result& out, bool failed, const std::string& reason);
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline);
    void lost(const std::string& reason);

    PGconn* connection_ = nullptr;
    bool copying_ = false;
    std::string location_;
    long roundTrips_ = 0;
};

// The server's failure as the error state: the table missing is 2, every
// other failure 90 with the server's reason and SQLSTATE.
void setServerError(const PGresult* result, PGconn* connection);

} // namespace rt::files::server
