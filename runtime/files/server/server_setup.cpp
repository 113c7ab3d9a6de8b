// Making a server table and rebuilding its sort keys.

#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_table.h"
#include "runtime/files/server/session.h"
#include "runtime/files/server/table_sql.h"
#include "runtime/files/key_collation.h"

namespace rt::files::server {

namespace {

// Bounds how many ids and keys a rebuild holds in memory at once. With 2500 rows the loop in
// rebuildKeys handles pages of 1000, 1000 and 500, and a fourth, empty page ends it.
constexpr int REBUILD_PAGE = 1000;

// Expects a boolean in binary form, the single byte 1. A failed result must be ruled out before
// the call, since false here is read as "not there".
bool isTrue(const Result& result)
{
    return result.rows() == 1 && result.bytes(0, 0) == std::string_view("\1", 1);
}

} // namespace

// Runs `body` in a transaction that holds the table's advisory lock, so
// that two workstations making or rebuilding the table take turns. A
// failure rolls back and keeps its error state.
template <typename Body>
static bool underTableLock(Session& session, const TableLayout& layout, Body body)
{
    if (!session.runOnce("BEGIN"))
        return false;
    // The && keeps the body from running without the lock. The lock belongs to the transaction, so
    // COMMIT or ROLLBACK releases it and no unlock is needed.
    const bool done =
        session.runOnce("SELECT pg_advisory_xact_lock($1)", {type::INT8}, {Parameter::int8(namesOf(layout).lock)}) &&
        body();
    if (!done) {
        // Taken before the ROLLBACK, which goes through the same session and could replace the
        // error the caller has to see.
        const ErrorState failure = errorState();
        if (session.isOpen())
            session.runOnce("ROLLBACK");
        restoreErrorState(failure);
        return false;
    }
    if (!session.runOnce("COMMIT"))
        return false;
    setError(error::NONE);
    return true;
}

bool ServerTable::create()
{
    opened_ = false;
    if (!session_->isOpen() && !ready())
        return false;
    const TableNames names = namesOf(layout_);
    return underTableLock(*session_, layout_, [&] {
        // Asked under the lock, so the answer still holds among lock holders when the statements
        // below run.
        const Result found =
            session_->runOnce("SELECT to_regclass($1) IS NOT NULL", {type::TEXT}, {Parameter::text(names.table)});
        if (!found)
            return false;
        if (isTrue(found)) {
            setError(error::ACCESS_DENIED, "the table " + names.table + " is there already", "42P07");
            return false;
        }
        for (const std::string& sql : creationStatements(layout_))
            if (!session_->runOnce(sql))
                return false;
        // open() compares this row with KEY_ORDER_NAME and reports damaged keys when it is missing
        // or differs.
        return static_cast<bool>(session_->runOnce("INSERT INTO " + names.order + " VALUES ('key order', $1)",
                                                  {type::TEXT}, {Parameter::text(KEY_ORDER_NAME)}));
    });
}

bool ServerTable::rebuildKeys()
{
    opened_ = false;
    if (!session_->isOpen() && !ready())
        return false;
    const TableNames names = namesOf(layout_);
    const std::string key = quotedName(layout_.columns.at(layout_.keyColumn).name);
    return underTableLock(*session_, layout_, [&] {
        const Result index =
            session_->runOnce("SELECT to_regclass($1) IS NOT NULL", {type::TEXT}, {Parameter::text(names.index)});
        if (!index)
            return false;
        // Relies on the second creation statement being the one that makes the index; reordering
        // that list would break this.
        if (!isTrue(index) && !session_->runOnce(creationStatements(layout_).at(1)))
            return false;
        // Pages go by id, which the UPDATE leaves alone, so no row comes up twice. If a page ends
        // at id 1007, the next asks for ids above 1007, and gaps do no harm. Starting from 0
        // presumes ids of 1 or more.
        for (std::int64_t last = 0;;) {
            const Result page = session_->runOnce("SELECT id, " + key + " FROM " + names.table +
                                                     " WHERE id > $1 ORDER BY id LIMIT $2",
                                                 {type::INT8, type::INT4},
                                                 {Parameter::int8(last), Parameter::int4(REBUILD_PAGE)});
            if (!page)
                return false;
            if (page.rows() == 0)
                break;
            std::vector<std::string> ids;
            std::vector<std::string> keys;
            for (int r = 0; r < page.rows(); ++r) {
                last = page.int8(r, 0);
                // unnest pairs the two arrays by position, so each row must add one entry to both.
                ids.push_back(Parameter::int8(last).bytes);
                keys.push_back(keySortText(page.bytes(r, 1)));
            }
            if (!session_->runOnce("UPDATE " + names.table + " AS t SET sortkey = u.k FROM unnest($1, $2) AS u(i, k)"
                                                                " WHERE t.id = u.i",
                                  {type::INT8_ARRAY, type::BYTEA_ARRAY},
                                  {Parameter::array(type::INT8, ids), Parameter::array(type::BYTEA, keys)}))
                return false;
        }
        // Replaces the name of an earlier order or adds a missing one. Being in the same
        // transaction as the keys, the new name is never committed beside old keys.
        return static_cast<bool>(session_->runOnce(
            "INSERT INTO " + names.order +
                " VALUES ('key order', $1) ON CONFLICT (what) DO UPDATE SET value = EXCLUDED.value",
            {type::TEXT}, {Parameter::text(KEY_ORDER_NAME)}));
    });
}

} // namespace rt::files::server
