// SQLite as the usage store uses it: a connection and its prepared statements, each owned and
// finished with the object that holds it, and SQLite's result codes handed on as they are.
#pragma once

#include "platform/usage/order.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One prepared statement. Bind numbers start at 1, columns at 0, as SQLite counts them.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view text);
    void BindNull(int index);
    // SQLITE_ROW while rows come, SQLITE_DONE at the end, any other code for a failure.
    int Step();
    // Makes the statement ready to run again; its bindings stay.
    void Reset();

    std::int64_t Integer(int column) const;
    std::optional<std::int64_t> OptionalInteger(int column) const;
    std::string Text(int column) const;

private:
    struct Finish {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finish> statement_;
};

class SqliteDb {
public:
    // Opens the database at path with SQLite's open flags; a failure's code and SQLite's words
    // for it come back in the result's error.
    struct Opening;
    static Opening Open(const std::string& path, int flags);

    // Runs one or more statements that return no rows wanted; SQLite's result code.
    int Execute(const char* sql);
    // nullopt when the text does not prepare; ErrorText tells why.
    std::optional<SqliteStatement> Prepare(std::string_view sql);
    // How many rows the connection's latest INSERT, UPDATE or DELETE changed.
    int Changes() const;
    // The text of the connection's latest failure.
    std::string ErrorText() const;

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    explicit SqliteDb(sqlite3* db) : db_(db) {}
    std::unique_ptr<sqlite3, Close> db_;
};

struct SqliteDb::Opening {
    std::optional<SqliteDb> db;
    int code = SQLITE_OK;
    std::string error;
};

// Whether a result code says the file is no database of SQLite's or one whose pages do not
// hold together, rather than that it could not be reached or written.
constexpr bool IsDamage(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace platform
