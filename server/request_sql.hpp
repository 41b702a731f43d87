#pragma once
// The statements of one request: after the first failure the rest do nothing, and the request
// answers 503 with the engine's text kept for the log.

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/database.hpp"

struct RequestSql {
    Database& db;
    bool failed = false;
    std::string error;

    std::int64_t run(std::string_view sql, std::initializer_list<SqlParam> params) {
        std::int64_t changed = 0;
        if (!failed && !db.execute(sql, std::span(params.begin(), params.size()), changed, error))
            failed = true;
        return failed ? 0 : changed;
    }
    std::vector<SqlRow> rows(std::string_view sql, std::initializer_list<SqlParam> params) {
        std::vector<SqlRow> found;
        if (!failed && !db.query(sql, std::span(params.begin(), params.size()), found, error)) failed = true;
        return failed ? std::vector<SqlRow>{} : found;
    }
    // The statement with the engine's row lock, so two hosts take turns on the rows it reads.
    std::string locked(std::string_view sql) const { return std::string(sql) + std::string(db.row_lock()); }
};

// A column's text as the whole number it was stored as; 0 for anything else.
inline std::int64_t whole_number(const std::string& text) {
    std::int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}
