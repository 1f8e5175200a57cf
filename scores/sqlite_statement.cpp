/*
 * Wraps SQLite's statement calls: the constructor prepares, then come bind, step, reading the
 * columns, and reset before another run. Failures to prepare or step stay plain result codes.
 * Columns count from 0, unlike parameters.
 */
#include "sqlite_statement.h"

SqliteStatement::SqliteStatement(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    prepareResult_ = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    statement_.reset(statement);
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(statement_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT has SQLite copy the text at once, so the caller may pass a temporary.
    sqlite3_bind_text(statement_.get(), index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::optional<double> value) {
    if (value) return bind(index, *value);
    sqlite3_bind_null(statement_.get(), index);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::optional<int> value) {
    if (value) return bind(index, static_cast<std::int64_t>(*value));
    sqlite3_bind_null(statement_.get(), index);
    return *this;
}

int SqliteStatement::step() { return sqlite3_step(statement_.get()); }

void SqliteStatement::reset() {
    sqlite3_reset(statement_.get());
    // sqlite3_reset keeps the old values; clearing them makes a parameter left unbound NULL
    // instead of the last run's value.
    sqlite3_clear_bindings(statement_.get());
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(statement_.get(), column);
}

std::string SqliteStatement::text(int column) const {
    // The bytes belong to SQLite and do not outlast the next step or reset, hence the copy. A NULL
    // column reads as empty text.
    const unsigned char* text = sqlite3_column_text(statement_.get(), column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

// Runs a whole chain of statements split by semicolons, such as a schema step with three CREATE
// TABLEs, where SqliteStatement compiles just the first.
int execute(sqlite3* connection, const char* sql) {
    return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
}
