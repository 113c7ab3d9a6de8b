#include "runtime/files/server/session.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/open_files.h"
#include "runtime/files/server/client_library.h"
#include "runtime/files/server/location_text.h"
#include "runtime/files/server/server_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <poll.h>

namespace rt::files::server {

namespace {

using Clock = std::chrono::steady_clock;

// Counts over all sessions, beside the count each session keeps.
long everyRoundTrip = 0;

// The waits that share one bound: how many stand, and when their time is up.
int sharedWaits = 0;
Clock::time_point sharedDeadline;

// When a wait that starts now must end.
Clock::time_point waitDeadline()
{
    const Clock::time_point own = Clock::now() + CALL_LIMIT;
    return sharedWaits > 0 ? std::min(own, sharedDeadline) : own;
}

const char* const SILENT = "no answer from the server within 5 s";

// libpq's own texts run over several lines, the later ones indented with a
// tab; a message box and standard error show them as one line.
std::string asOneLine(const char* message)
{
    std::string text;
    bool blank = false;
    for (const char* c = message ? message : ""; *c; ++c) {
        const bool space = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r';
        if (space) {
            // A blank is only remembered here and written before the next visible character, so
            // blanks at either end vanish: "no route\n\tto host\n" becomes "no route to host".
            blank = !text.empty();
            continue;
        }
        if (blank)
            text += ' ';
        blank = false;
        text += *c;
    }
    return text;
}

// Writes the lowest `bytes` bytes, the highest first, as PostgreSQL's binary form wants numbers:
// 1000 in four bytes is 00 00 03 E8.
std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out(static_cast<size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    return out;
}

// What the connection adds to a location, whatever the location says:
// the bounds of every wait. Seconds where libpq counts seconds.
struct Bound {
    const char* keyword;
    const char* value;
};
// The encoding is no bound on a wait, but it is fixed here too: stored() hands over UTF-8, and a
// location must not say otherwise.
constexpr Bound BOUNDS[] = {
    {"connect_timeout", "5"},
    {"keepalives", "1"},
    {"keepalives_idle", "5"},
    {"keepalives_interval", "1"},
    {"keepalives_count", "3"},
    {"tcp_user_timeout", "5000"},
    {"client_encoding", "UTF8"},
};
// A statement ends on the server before the connection gives up on it,
// and a wait for another workstation's lock after the services' busy
// timeout, and before that. No transaction of ours waits for anything
// but the server, so one left idle that long has lost its workstation
// (its program stopped, its network gone): the server ends it rather than
// hold the others' writes until it notices the connection is dead.
std::string serverLimits()
{
    // At least 1, because PostgreSQL takes a lock_timeout of 0 as no limit; at most 4000, so that
    // a lock wait fails as such before the statement's 4500 ms are over. A busy timeout of 10000
    // becomes 4000.
    const int lockWait = std::clamp(busyTimeout(), 1, 4000);
    return "-c statement_timeout=4500 -c lock_timeout=" + std::to_string(lockWait) +
           " -c idle_in_transaction_session_timeout=10000";
}

// Nothing the server says by the way (notices, warnings) is shown or logged.
void ignoreNotice(void*, const char*) {}

bool isBound(const std::string& keyword)
{
    for (const Bound& bound : BOUNDS)
        if (keyword == bound.keyword)
            return true;
    return false;
}

} // namespace

Parameter Parameter::int8(std::int64_t value)
{
    return {bigEndian(static_cast<std::uint64_t>(value), 8)};
}

Parameter Parameter::int4(std::int32_t value)
{
    // Through the unsigned type of the same width, so that a negative number keeps its bits: -1
    // becomes four bytes FF.
    return {bigEndian(static_cast<std::uint32_t>(value), 4)};
}

Parameter Parameter::array(unsigned elementType, const std::vector<std::string>& values)
{
    // Dimensions, whether any element is null, the elements' type; the
    // length and first index of the one dimension; each element's length
    // and bytes.
    std::string bytes = bigEndian(1, 4) + bigEndian(0, 4) + bigEndian(elementType, 4) +
                        bigEndian(values.size(), 4) + bigEndian(1, 4);
    // An empty text is written with length 0, which is a value and not a null.
    for (const std::string& value : values)
        bytes += bigEndian(value.size(), 4) + value;
    return {std::move(bytes)};
}

// The view points into the result's own memory, so copy it to keep it longer than the result.
// libpq gives a null as an empty value, which cannot be told from an empty text here.
std::string_view Result::bytes(int row, int column) const
{
    return {PQgetvalue(result_.get(), row, column),
            static_cast<size_t>(PQgetlength(result_.get(), row, column))};
}

// Reads a big-endian number of up to eight bytes: 03 E8 gives 1000, and no bytes give 0. Shorter
// numbers are not sign-extended, so a negative one comes out right only from an 8-byte column.
std::int64_t Result::int8(int row, int column) const
{
    std::uint64_t value = 0;
    for (const char byte : bytes(row, column))
        value = (value << 8) | static_cast<unsigned char>(byte);
    return static_cast<std::int64_t>(value);
}

long Result::affected() const
{
    // libpq gives an empty text for commands that count no rows, which becomes 0.
    return std::atol(PQcmdTuples(result_.get()));
}

void setServerError(const PGresult* result, PGconn* connection)
{
    // No result means the trouble lies with the connection, whose own message is then the only
    // reason there is.
    if (!result) {
        setError(error::DRIVER_ERROR, asOneLine(PQerrorMessage(connection)), "08006");
        return;
    }
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const std::string code = state ? state : "";
    const std::string reason = primary ? primary : asOneLine(PQresultErrorMessage(result));
    setError(code == "42P01" ? error::FILE_NOT_FOUND : error::DRIVER_ERROR, reason, code);
}

bool Session::connect(const std::string& location)
{
    close();
    location_ = location;
    if (!clientLibraryLoaded()) {
        setError(error::DRIVER_ERROR, clientLibraryMissing(), "08001");
        return false;
    }
    char* message = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(location.c_str(), &message);
    if (!parsed) {
        setError(error::DRIVER_ERROR,
                 message ? withoutPassword(asOneLine(message), location) : "the location cannot be read",
                 "08001");
        PQfreemem(message);
        return false;
    }
    std::vector<std::string> keywords;
    std::vector<std::string> values;
    std::string options;
    bool named = false;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        if (!option->val)
            continue;
        const std::string keyword = option->keyword;
        if (keyword == "options") {
            options = std::string(option->val) + " ";
        } else if (!isBound(keyword)) {
            named = named || keyword == "application_name";
            keywords.push_back(keyword);
            values.push_back(option->val);
        }
    }
    PQconninfoFree(parsed);
    for (const Bound& bound : BOUNDS) {
        keywords.emplace_back(bound.keyword);
        values.emplace_back(bound.value);
    }
    keywords.emplace_back("options");
    values.push_back(options + serverLimits());
    if (!named) {
        keywords.emplace_back("application_name");
        values.emplace_back("adressen");
    }
    std::vector<const char*> keywordList;
    std::vector<const char*> valueList;
    for (size_t i = 0; i < keywords.size(); ++i) {
        keywordList.push_back(keywords[i].c_str());
        valueList.push_back(values[i].c_str());
    }
    keywordList.push_back(nullptr);
    valueList.push_back(nullptr);

    const auto deadline = waitDeadline();
    if (deadline <= Clock::now()) {
        setError(error::DRIVER_ERROR, SILENT, "08006");
        return false;
    }
    PGconn* connection = PQconnectStartParams(keywordList.data(), valueList.data(), 0);
    if (!connection) {
        setError(error::DRIVER_ERROR, "out of memory", "53200");
        return false;
    }
    connection_ = connection;
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING;;) {
        if (PQstatus(connection) == CONNECTION_BAD || state == PGRES_POLLING_FAILED) {
            lost(asOneLine(PQerrorMessage(connection)));
            return false;
        }
        if (state == PGRES_POLLING_OK)
            break;
        if (!waitFor(state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
            lost("no connection to the server within 5 s");
            return false;
        }
        state = PQconnectPoll(connection);
    }
    if (PQsetnonblocking(connection, 1) != 0) {
        lost(asOneLine(PQerrorMessage(connection)));
        return false;
    }
    return true;
}

long Session::allRoundTrips()
{
    return everyRoundTrip;
}

void Session::close()
{
    copying_ = false;
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
}

// Callers pass a copy of libpq's message, since close() frees the connection that holds it.
void Session::lost(const std::string& reason)
{
    // The reasons of a failed connection may quote pieces of the location.
    setError(error::DRIVER_ERROR, withoutPassword(reason, location_), "08006");
    close();
}

bool Session::waitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        // Worked out anew on each turn, so that waits broken off by signals do not add up beyond
        // the deadline. Less than a millisecond left counts as over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{PQsocket(connection_), events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        // An error or hang-up on the socket also ends the wait with true; the libpq call that
        // follows finds it.
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

// A statement is sent only on a connection with time left to wait for
// its answer; one whose shared bound is used up is given up, so that a
// transaction it holds ends with it.
bool Session::canSend()
{
    if (!connection_) {
        setError(error::DRIVER_ERROR, "not connected to the server", "08003");
        return false;
    }
    if (copying_) {
        setError(error::DRIVER_ERROR, "a copy to the server is unfinished", "08P01");
        return false;
    }
    if (waitDeadline() <= Clock::now()) {
        lost(SILENT);
        return false;
    }
    return true;
}

bool Session::prepare(const std::string& name, const std::string& sql, const std::vector<unsigned>& types)
{
    if (!canSend())
        return false;
    const int sent = PQsendPrepare(connection_, name.c_str(), sql.c_str(), static_cast<int>(types.size()),
                                   reinterpret_cast<const Oid*>(types.data()));
    return static_cast<bool>(await(sent == 1));
}

namespace {

// The three parallel arrays libpq takes. The values point into the parameters' bytes, so the
// parameters have to outlive the sending.
struct ParameterArrays {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    explicit ParameterArrays(const std::vector<Parameter>& parameters)
    {
        for (const Parameter& parameter : parameters) {
            // libpq reads a null pointer as SQL null. An empty text still has a pointer and stays
            // an empty value.
            values.push_back(parameter.null ? nullptr : parameter.bytes.data());
            lengths.push_back(static_cast<int>(parameter.bytes.size()));
            formats.push_back(1);
        }
    }
};

} // namespace

Result Session::run(const std::string& name, const std::vector<Parameter>& parameters)
{
    if (!canSend())
        return {};
    const ParameterArrays arrays(parameters);
    const int sent = PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(parameters.size()),
                                         arrays.values.data(), arrays.lengths.data(), arrays.formats.data(), 1);
    return await(sent == 1);
}

Result Session::runOnce(const std::string& sql, const std::vector<unsigned>& types,
                        const std::vector<Parameter>& parameters)
{
    if (!canSend())
        return {};
    const ParameterArrays arrays(parameters);
    const int sent = PQsendQueryParams(connection_, sql.c_str(), static_cast<int>(parameters.size()),
                                       reinterpret_cast<const Oid*>(types.data()), arrays.values.data(),
                                       arrays.lengths.data(), arrays.formats.data(), 1);
    return await(sent == 1);
}

void Session::counted()
{
    ++roundTrips_;
    ++everyRoundTrip;
}

// Sends what libpq holds for the server; false when the connection was
// given up.
bool Session::flushed(Clock::time_point deadline)
{
    for (int left = PQflush(connection_); left != 0; left = PQflush(connection_)) {
        if (left < 0 || !waitFor(POLLIN | POLLOUT, deadline) || !PQconsumeInput(connection_)) {
            lost(left < 0 ? asOneLine(PQerrorMessage(connection_)) : SILENT);
            return false;
        }
    }
    return true;
}

// Takes the answer's results as they come: to its end, or to the server's
// call for a COPY's data. `out` keeps the last result that succeeded,
// `failed` says whether one did not (its error set).
Session::Answered Session::receive(Clock::time_point deadline, Result& out, bool& failed)
{
    for (;;) {
        while (PQisBusy(connection_)) {
            if (!waitFor(POLLIN, deadline)) {
                out = endedEarly(out, failed, SILENT);
                return Answered::Lost;
            }
            if (!PQconsumeInput(connection_)) {
                out = endedEarly(out, failed, asOneLine(PQerrorMessage(connection_)));
                return Answered::Lost;
            }
        }
        PGresult* result = PQgetResult(connection_);
        if (!result)
            return Answered::Ended;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COPY_IN) {
            PQclear(result);
            return Answered::CopyIn;
        }
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            if (!failed)
                out = Result(result);
            else
                PQclear(result);
        } else {
            if (!failed)
                setServerError(result, connection_);
            failed = true;
            PQclear(result);
        }
    }
}

// A statement queued (or not) goes to the server, its answer awaited from
// now on; false when the connection was given up.
bool Session::sent(bool queued, Clock::time_point& deadline)
{
    if (!queued) {
        lost(asOneLine(PQerrorMessage(connection_)));
        return false;
    }
    counted();
    deadline = waitDeadline();
    return flushed(deadline);
}

Result Session::await(bool queued)
{
    Clock::time_point deadline;
    if (!sent(queued, deadline))
        return {};
    Result out;
    bool failed = false;
    Answered answered = receive(deadline, out, failed);
    if (answered == Answered::Lost)
        return out;
    if (answered == Answered::CopyIn) {
        // No statement of ours copies but through beginCopy.
        PQputCopyEnd(connection_, "no data for this copy");
        if (!flushed(deadline) || (answered = receive(deadline, out, failed)) != Answered::Ended)
            return {};
    }
    return answer(out, failed);
}

// The answer of statements that came to their end.
Result Session::answer(const Result& out, bool failed)
{
    if (PQstatus(connection_) == CONNECTION_BAD) {
        // The server ended the connection (it stopped, or ended our
        // backend): the next operation connects again.
        if (!failed && !out)
            setServerError(nullptr, connection_);
        close();
    }
    return failed ? Result{} : out;
}

long Session::runEach(const std::string& name, const std::vector<std::vector<Parameter>>& each)
{
    // Statements a piece of the pipeline: the server's answers are taken
    // in while the next piece goes, so that neither side waits for the other.
    constexpr size_t PIECE = 64;
    if (!canSend())
        return -1;
    if (PQenterPipelineMode(connection_) != 1) {
        lost(asOneLine(PQerrorMessage(connection_)));
        return -1;
    }
    counted();
    const auto deadline = waitDeadline();
    for (size_t k = 0; k < each.size(); ++k) {
        const ParameterArrays arrays(each[k]);
        if (PQsendQueryPrepared(connection_, name.c_str(), static_cast<int>(each[k].size()), arrays.values.data(),
                                arrays.lengths.data(), arrays.formats.data(), 1) != 1) {
            lost(asOneLine(PQerrorMessage(connection_)));
            return -1;
        }
        if ((k + 1) % PIECE == 0 && !flushed(deadline))
            return -1;
    }
    if (PQpipelineSync(connection_) != 1) {
        lost(asOneLine(PQerrorMessage(connection_)));
        return -1;
    }
    if (!flushed(deadline))
        return -1;
    auto failedAt = static_cast<long>(each.size());
    // Each statement's results end with an empty one; the sync's has none.
    for (size_t ends = 0; ends <= each.size();) {
        while (PQisBusy(connection_)) {
            if (!waitFor(POLLIN, deadline)) {
                lost(SILENT);
                return -1;
            }
            if (!PQconsumeInput(connection_)) {
                lost(asOneLine(PQerrorMessage(connection_)));
                return -1;
            }
        }
        PGresult* result = PQgetResult(connection_);
        if (!result) {
            ++ends;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR && failedAt == static_cast<long>(each.size())) {
            setServerError(result, connection_);
            failedAt = static_cast<long>(ends);
        }
        PQclear(result);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    if (PQexitPipelineMode(connection_) != 1) {
        lost(asOneLine(PQerrorMessage(connection_)));
        return -1;
    }
    return failedAt;
}

bool Session::beginCopy(const std::string& sql)
{
    if (!canSend())
        return false;
    Clock::time_point deadline;
    if (!sent(PQsendQuery(connection_, sql.c_str()) == 1, deadline))
        return false;
    Result out;
    bool failed = false;
    const Answered answered = receive(deadline, out, failed);
    if (answered == Answered::CopyIn) {
        copying_ = true;
        return true;
    }
    if (answered == Answered::Lost) {
        if (out) // what came was not the copy's call
            setError(error::DRIVER_ERROR, "the connection to the server was lost", "08006");
        return false;
    }
    if (!failed)
        setError(error::DRIVER_ERROR, "the server did not ask for the copy's data", "XX000");
    answer(out, true);
    return false;
}

// Each piece is handed to the system before the next is queued, so that
// libpq holds no more than one piece beside what the caller holds.
bool Session::sendCopyData(std::string_view data)
{
    constexpr size_t PIECE = 256 * 1024;
    if (!copying_) {
        setError(error::DRIVER_ERROR, "no copy to the server is open", "08003");
        return false;
    }
    const auto deadline = waitDeadline();
    for (size_t at = 0; at < data.size();) {
        const size_t length = std::min(PIECE, data.size() - at);
        const int put = PQputCopyData(connection_, data.data() + at, static_cast<int>(length));
        if (put < 0) {
            lost(asOneLine(PQerrorMessage(connection_)));
            return false;
        }
        if (put == 1)
            at += length;
        if (!flushed(deadline))
            return false;
    }
    return true;
}

Result Session::endCopy()
{
    if (!copying_) {
        setError(error::DRIVER_ERROR, "no copy to the server is open", "08003");
        return {};
    }
    copying_ = false;
    counted();
    const auto deadline = waitDeadline();
    for (;;) {
        const int ended = PQputCopyEnd(connection_, nullptr);
        if (ended < 0) {
            lost(asOneLine(PQerrorMessage(connection_)));
            return {};
        }
        if (!flushed(deadline))
            return {};
        if (ended == 1)
            break;
    }
    Result out;
    bool failed = false;
    const Answered answered = receive(deadline, out, failed);
    if (answered == Answered::Ended)
        return answer(out, failed);
    if (answered == Answered::CopyIn)
        lost("the server asked for a second copy's data");
    return {};
}

// The connection failed before the end of a statement's answer. A result
// that came is the statement's (a commit's comes once it is committed),
// and stands; without one, the statement failed.
Result Session::endedEarly(const Result& out, bool failed, const std::string& reason)
{
    if (out && !failed) {
        close();
        return out;
    }
    lost(reason);
    return {};
}

} // namespace rt::files::server

namespace rt {

SharedServerWait::SharedServerWait()
{
    using namespace files::server;
    if (sharedWaits++ == 0)
        sharedDeadline = Clock::now() + CALL_LIMIT;
}

SharedServerWait::~SharedServerWait()
{
    --files::server::sharedWaits;
}

} // namespace rt
