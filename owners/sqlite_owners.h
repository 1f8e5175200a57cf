#pragma once

#include <memory>

#include <sqlite3.h>

// Owners of SQLite's handles: the score file's connection and its prepared
// statements. A statement must go before its connection.

struct SqliteRelease {
    // close_v2: a statement still alive keeps the connection until it goes.
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
using SqliteOwner = std::unique_ptr<sqlite3, SqliteRelease>;

struct SqliteStatementRelease {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatementOwner = std::unique_ptr<sqlite3_stmt, SqliteStatementRelease>;
