#pragma once
// The host's schema, one numbered step at a time, for both engines: every step is plain SQL
// that SQLite and PostgreSQL read alike. A database records the steps it has taken, so a
// host brings an older database up to date at start and an up-to-date one is left alone.

#include <string>
#include <string_view>
#include <vector>

#include "server/database.hpp"

class SchemaMigrations {
public:
    struct Step {
        int version = 0;
        std::string_view sql;
    };

    static const std::vector<Step>& steps();
    // Takes every missing step in one transaction; false with the failing step named.
    static bool apply(Database& database, std::string& error);
};
