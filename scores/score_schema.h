#pragma once

#include <span>

#include "sqlite_owners.h"

// The score file's tables, as steps: step i brings a file of
// PRAGMA user_version i to i + 1, so that any older file is brought up to
// date in order. A step, once released, is never changed; a new layout is a
// new step.
std::span<const char* const> scoreSchemaSteps();

enum class SchemaState { Ready, Newer, Failed };

// Brings the connection's file up to the last step in one transaction
// (BEGIN IMMEDIATE: two games opening one file at once migrate it once).
// Newer: the file has a version this build does not know; it is left
// alone. Failed: SQLite's code in `code`, nothing changed.
SchemaState prepareScoreSchema(sqlite3* connection, int& code);
