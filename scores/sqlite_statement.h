#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sqlite_owners.h"

// A prepared statement with its parameters bound by position (1 first).
// Failures are SQLite's codes; the connection's errmsg says more.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, const char* sql);

    bool prepared() const { return statement_ != nullptr; }
    int prepareResult() const { return prepareResult_; }

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, double value);
    SqliteStatement& bind(int index, const std::string& value);
    SqliteStatement& bind(int index, std::optional<double> value);
    SqliteStatement& bind(int index, std::optional<int> value);

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step();
    // For the next run with new parameters.
    void reset();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    SqliteStatementOwner statement_;
    int prepareResult_ = SQLITE_OK;
};

// Runs statements that answer no rows; SQLite's code of the first failure.
int execute(sqlite3* connection, const char* sql);
