/*
 * Defines the libpq functions that the server code calls, so that the program needs the PostgreSQL
 * client library only once it uses a server. Each RT_ON_DEMAND entry ties a function's signature
 * and arguments to the one shared library object, and gives the answer for when libpq cannot be
 * loaded. Those answers fit together: a connection start gives null, its status is bad, sends give
 * 0, and a wait for results ends because nothing is busy and no result comes. Callers thus meet a
 * missing library on their ordinary failure paths, and can ask clientLibraryLoaded and
 * clientLibraryMissing for the reason.
 */
#include "runtime/files/server/client_library.h"
#include "runtime/startup/on_demand_library.h"

#include <libpq-fe.h>

namespace rt::files::server {

namespace {

// Made inside the function, the object exists from the first call on, even one from another file's
// static initialisation, and C++ lets only one thread construct it. The entries below and both
// status functions must go through it, so that they speak of the same library.
OnDemandLibrary& libpq()
{
    static OnDemandLibrary library("libpq", 5);
    return library;
}

// libpq's answer to a location it cannot read, when it cannot be loaded.
PQconninfoOption* unread(char** message)
{
    // A caller may pass null when it wants no message. Otherwise its pointer is cleared, so that
    // it never reads or frees an unset one; a null result may therefore come without a message.
    if (message)
        *message = nullptr;
    return nullptr;
}

// Arrays rather than literals, because the libpq functions that return them give a plain char*.
// They have static storage and are shared by all callers, who must neither change nor free them.
char noText[] = "";
// Ends in a newline, as libpq's own connection messages do.
char noConnection[] = "the PostgreSQL client library is not loaded\n";

} // namespace

bool clientLibraryLoaded()
{
    return libpq().loaded();
}

// The sentence reports a failure whatever the library's state, so ask clientLibraryLoaded first.
std::string clientLibraryMissing()
{
    return "the PostgreSQL client library libpq cannot be loaded (" + libpq().failure() + ")";
}

} // namespace rt::files::server

using rt::files::server::libpq;
using rt::files::server::noConnection;
using rt::files::server::noText;

// What a missing library gives is what libpq gives for a missing object.
RT_ON_DEMAND(libpq(), PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg),
             rt::files::server::unread(errmsg))
RT_ON_DEMAND(libpq(), void, PQconninfoFree, (PQconninfoOption * options), (options), void())
RT_ON_DEMAND(libpq(), void, PQfreemem, (void* pointer), (pointer), void())
RT_ON_DEMAND(libpq(), PGconn*, PQconnectStartParams,
             (const char* const* keywords, const char* const* values, int expand_dbname),
             (keywords, values, expand_dbname), nullptr)
RT_ON_DEMAND(libpq(), PostgresPollingStatusType, PQconnectPoll, (PGconn * conn), (conn), PGRES_POLLING_FAILED)
RT_ON_DEMAND(libpq(), ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)
RT_ON_DEMAND(libpq(), char*, PQerrorMessage, (const PGconn* conn), (conn), noConnection)
RT_ON_DEMAND(libpq(), PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg),
             (conn, proc, arg), nullptr)
RT_ON_DEMAND(libpq(), int, PQsetnonblocking, (PGconn * conn, int arg), (conn, arg), -1)
RT_ON_DEMAND(libpq(), int, PQsocket, (const PGconn* conn), (conn), -1)
RT_ON_DEMAND(libpq(), void, PQfinish, (PGconn * conn), (conn), void())
RT_ON_DEMAND(libpq(), int, PQsendPrepare,
             (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
             (conn, stmtName, query, nParams, paramTypes), 0)
RT_ON_DEMAND(libpq(), int, PQsendQueryPrepared,
             (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues,
              const int* paramLengths, const int* paramFormats, int resultFormat),
             (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat), 0)
RT_ON_DEMAND(libpq(), int, PQsendQueryParams,
             (PGconn * conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
              const int* paramLengths, const int* paramFormats, int resultFormat),
             (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat), 0)
RT_ON_DEMAND(libpq(), int, PQflush, (PGconn * conn), (conn), -1)
RT_ON_DEMAND(libpq(), int, PQconsumeInput, (PGconn * conn), (conn), 0)
RT_ON_DEMAND(libpq(), int, PQisBusy, (PGconn * conn), (conn), 0)
RT_ON_DEMAND(libpq(), PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)
RT_ON_DEMAND(libpq(), void, PQclear, (PGresult * res), (res), void())
RT_ON_DEMAND(libpq(), ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)
RT_ON_DEMAND(libpq(), char*, PQresultErrorMessage, (const PGresult* res), (res), noText)
RT_ON_DEMAND(libpq(), char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode), nullptr)
RT_ON_DEMAND(libpq(), char*, PQcmdTuples, (PGresult * res), (res), noText)
RT_ON_DEMAND(libpq(), int, PQntuples, (const PGresult* res), (res), 0)
RT_ON_DEMAND(libpq(), int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num),
             1)
RT_ON_DEMAND(libpq(), int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num),
             0)
RT_ON_DEMAND(libpq(), char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num),
             nullptr)
RT_ON_DEMAND(libpq(), int, PQsendQuery, (PGconn * conn, const char* query), (conn, query), 0)
RT_ON_DEMAND(libpq(), int, PQputCopyData, (PGconn * conn, const char* buffer, int nbytes), (conn, buffer, nbytes),
             -1)
RT_ON_DEMAND(libpq(), int, PQputCopyEnd, (PGconn * conn, const char* errormsg), (conn, errormsg), -1)
RT_ON_DEMAND(libpq(), int, PQenterPipelineMode, (PGconn * conn), (conn), 0)
RT_ON_DEMAND(libpq(), int, PQexitPipelineMode, (PGconn * conn), (conn), 0)
RT_ON_DEMAND(libpq(), int, PQpipelineSync, (PGconn * conn), (conn), 0)
