#include "platform/usage/sqlite_db.h"

#include <climits>

namespace platform {

void SqliteStatement::Bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement_.get(), index, value);
}

void SqliteStatement::Bind(int index, std::string_view text)
{
    // The text is copied, so the view may end before the statement runs.
    sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::BindNull(int index)
{
    sqlite3_bind_null(statement_.get(), index);
}

int SqliteStatement::Step()
{
    return sqlite3_step(statement_.get());
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_.get());
}

std::int64_t SqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(statement_.get(), column);
}

std::optional<std::int64_t> SqliteStatement::OptionalInteger(int column) const
{
    if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL)
        return std::nullopt;
    return Integer(column);
}

std::string SqliteStatement::Text(int column) const
{
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const int bytes = sqlite3_column_bytes(statement_.get(), column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                           : std::string();
}

SqliteDb::Opening SqliteDb::Open(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // Even a failed open gives a connection, which alone can say why; it is closed with it.
    SqliteDb opened(db);
    if (code != SQLITE_OK)
        return {std::nullopt, code, db != nullptr ? opened.ErrorText() : sqlite3_errstr(code)};
    // Extended codes tell a full disk from a read-only folder in what is said of a failure.
    sqlite3_extended_result_codes(db, 1);
    return {std::move(opened), SQLITE_OK, {}};
}

int SqliteDb::Execute(const char* sql)
{
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
}

std::optional<SqliteStatement> SqliteDb::Prepare(std::string_view sql)
{
    if (sql.size() > INT_MAX)
        return std::nullopt;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return SqliteStatement(statement);
}

int SqliteDb::Changes() const
{
    return sqlite3_changes(db_.get());
}

std::string SqliteDb::ErrorText() const
{
    return sqlite3_errmsg(db_.get());
}

} // namespace platform
