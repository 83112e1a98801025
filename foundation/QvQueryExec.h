#pragma once

namespace plat {
class Dataset;
}

// Runs a query's statement (an INSERT, UPDATE or DELETE) instead of opening
// it: its macros filled and its parameters bound by name, on its connection.
// Answers the number of rows the statement touched; throws plat::DbError.
int ExecQuerySQL(plat::Dataset &Query);
