/*
 * Builds the host's settings from the defaults in HostSettings, an optional JSON file and the
 * command-line flags, each laid over the one before. File and flags meet in one dictionary under
 * the same keys, so SETTINGS_TABLE checks both by the same limits before anything is copied into
 * the struct. HostSettings::read then tests the rules that span several fields. FLAGS drives both
 * the flag parsing and the usage text, so a new flag needs a row there and one in SETTINGS_TABLE.
 */
#include "server/host_settings.hpp"

#include <filesystem>

#include "platform/build_info.hpp"
#include "platform/field_table.hpp"
#include "platform/file_store.hpp"
#include "platform/json.hpp"
#include "platform/password_hash.hpp"
#include "server/account_keys.hpp"

namespace {
// Uses the same parser the router builds its keys with, so a malformed key stops the start instead
// of quietly turning accounts off.
bool account_key_text(const Value& value) { return AccountKeys::from_hex(value.as_string()).has_value(); }

// Every key a settings file may hold; read_file refuses others. The account_key has no row in
// FLAGS, so it can come only from the file and never from the command line.
const FieldTable<HostSettings> SETTINGS_TABLE({
    {"data_folder", &HostSettings::data_folder, {}, false},
    {"database", &HostSettings::database, {}, false},
    {"packages_folder", &HostSettings::packages_folder, {}, false},
    {"bind", &HostSettings::bind, {}, false},
    {"port", &HostSettings::port, {.min = 0, .max = 65535, .exact = true}, false},
    {"certificate", &HostSettings::certificate, {}, false},
    {"key", &HostSettings::key, {}, false},
    {"plain_http", &HostSettings::plain_http, {}, false},
    {"site", &HostSettings::site, {}, false},
    {"minimum_code", &HostSettings::minimum_code, {.min = 1, .max = 99'999'999, .exact = true}, false},
    {"minimum_multiplayer_code",
     &HostSettings::minimum_multiplayer_code,
     {.min = 0, .max = 99'999'999, .exact = true},
     false},
    {"rate_per_second", &HostSettings::rate_per_second, {.min = 0, .max = 1e6, .above_min = true}, false},
    {"rate_burst", &HostSettings::rate_burst, {.min = 1, .max = 1e6}, false},
    {"max_body_bytes", &HostSettings::max_body_bytes, {.min = 1024, .max = 16'000'000, .exact = true}, false},
    {"max_connections", &HostSettings::max_connections, {.min = 1, .max = 1'000'000, .exact = true}, false},
    {"max_connections_per_client",
     &HostSettings::max_connections_per_client,
     {.min = 0, .max = 1'000'000, .exact = true},
     false},
    {"header_timeout", &HostSettings::header_timeout, {.min = 1, .max = 3600, .exact = true}, false},
    {"body_timeout", &HostSettings::body_timeout, {.min = 1, .max = 3600, .exact = true}, false},
    {"min_body_rate", &HostSettings::min_body_rate, {.min = 1, .max = 1'000'000'000, .exact = true}, false},
    {"max_pending_body_bytes",
     &HostSettings::max_pending_body_bytes,
     {.min = 1024, .max = 2'000'000'000, .exact = true},
     false},
    {"database_timeout", &HostSettings::database_timeout, {.min = 0.1, .max = 600}, false},
    {"database_connect_timeout", &HostSettings::database_connect_timeout, {.min = 0.1, .max = 600}, false},
    {"account_key",
     &HostSettings::account_key,
     {.rule = account_key_text, .rule_fails = "not 64 hex digits"},
     false},
    {"password_work",
     &HostSettings::password_work,
     {.min = PasswordHash::MIN_LOG2_N, .max = PasswordHash::MAX_LOG2_N, .exact = true},
     false},
    {"mail_folder", &HostSettings::mail_folder, {}, false},
    {"io_threads", &HostSettings::io_threads, {.min = 0, .max = 64, .exact = true}, false},
});

// Decides how an argument is read: a Switch stands alone, the others take the next argument as
// their value.
enum class FlagKind { Text, Whole, Real, Switch };

struct Flag {
    const char* name;
    // The key in SETTINGS_TABLE this flag sets; empty for --settings, whose value is used before
    // the flags are overlaid and is not a setting itself.
    const char* key;
    FlagKind kind;
    // Starts with the placeholder for the value, because usage prints it straight after the flag's
    // name; a Switch starts with spaces instead.
    const char* help;
};

const Flag FLAGS[] = {
    {"--settings", "", FlagKind::Text, "PATH  JSON settings file; its keys are the flags' names below"},
    {"--data", "data_folder", FlagKind::Text, "DIR  data folder (SQLite file, default packages folder)"},
    {"--database", "database", FlagKind::Text, "CONN  PostgreSQL connection string; without it SQLite"},
    {"--packages", "packages_folder", FlagKind::Text, "DIR  update packages (default DATA/packages)"},
    {"--bind", "bind", FlagKind::Text, "ADDR  IP address to listen on (default 0.0.0.0)"},
    {"--port", "port", FlagKind::Whole, "N  port for HTTPS and /relay (default 8443)"},
    {"--cert", "certificate", FlagKind::Text, "PATH  TLS certificate chain (PEM)"},
    {"--key", "key", FlagKind::Text, "PATH  TLS private key (PEM)"},
    {"--plain-http", "plain_http", FlagKind::Switch, "  no TLS; only with a loopback --bind"},
    {"--site", "site", FlagKind::Text, "URL  public https origin named in the manifest"},
    {"--minimum-code", "minimum_code", FlagKind::Whole, "N  oldest build the cloud save serves"},
    {"--minimum-multiplayer-code", "minimum_multiplayer_code", FlagKind::Whole,
     "N  oldest build allowed online (default: the newest package)"},
    {"--rate", "rate_per_second", FlagKind::Real, "R  requests per second per client address"},
    {"--burst", "rate_burst", FlagKind::Real, "N  requests a client may send at once"},
    {"--max-body", "max_body_bytes", FlagKind::Whole, "N  largest request body in bytes"},
    {"--max-connections", "max_connections", FlagKind::Whole, "N  connections held at once (default 1024)"},
    {"--max-connections-per-client", "max_connections_per_client", FlagKind::Whole,
     "N  connections from one address (default: a sixteenth of the total)"},
    {"--header-timeout", "header_timeout", FlagKind::Whole, "S  seconds for a request's header (default 10)"},
    {"--body-timeout", "body_timeout", FlagKind::Whole,
     "S  seconds for a body, plus one per --min-body-rate bytes received (default 10)"},
    {"--min-body-rate", "min_body_rate", FlagKind::Whole,
     "N  bytes per second a body must keep up (default 16384)"},
    {"--max-pending-bodies", "max_pending_body_bytes", FlagKind::Whole,
     "N  bytes held for bodies still arriving, all connections (default 67108864)"},
    {"--database-timeout", "database_timeout", FlagKind::Real,
     "S  seconds a save or load may wait on the database before 503 (default 2)"},
    {"--database-connect-timeout", "database_connect_timeout", FlagKind::Real,
     "S  seconds to reach the database, at start and after a failure (default 5)"},
    {"--password-work", "password_work", FlagKind::Whole,
     "N  scrypt cost of new passwords as log2 of N, 10 to 18 (default 15)"},
    {"--mail-folder", "mail_folder", FlagKind::Text, "DIR  outbox of account emails (default DATA/log/mail)"},
    {"--io-threads", "io_threads", FlagKind::Whole,
     "N  threads serving connections (default: one a core, at most 4)"},
};

// Gives the text as the type its key expects, or nothing when it is not wholly a number. Ranges
// are left to SETTINGS_TABLE.
std::optional<Value> flag_value(const Flag& flag, const std::string& text) {
    if (flag.kind == FlagKind::Text) return Value(text);
    try {
        std::size_t used = 0;
        if (flag.kind == FlagKind::Whole) {
            // The parser stops at the first character it cannot use, so the count is compared with
            // the length: "80x" reads 80 but uses 2 of 3 characters and is refused. Text that is
            // no number, or one too large, throws and ends as no value as well.
            const long long number = std::stoll(text, &used);
            if (used == text.size()) return Value(static_cast<std::int64_t>(number));
        } else {
            const double number = std::stod(text, &used);
            if (used == text.size()) return Value(number);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Returns the file's keys without checking their values, which waits until the flags are laid over
// them. The size cap keeps a wrong path from loading a huge file.
std::optional<Value::Dictionary> read_file(const std::string& path, std::string& error) {
    const FileStore::ReadResult read = FileStore().read_capped(path, HostSettings::MAX_SETTINGS_BYTES);
    if (!read.ok) {
        error = "cannot read the settings file " + path + ": " + read.error;
        return std::nullopt;
    }
    const auto value = Json::parse(read.text(), error);
    if (!value || !value->is_dictionary()) {
        error = "the settings file " + path + " is not a JSON object";
        return std::nullopt;
    }
    // An unknown key is an error, so a misspelt setting stops the start instead of leaving its
    // default in force unnoticed.
    for (const auto& [key, entry] : *value->as_dictionary())
        if (!SETTINGS_TABLE.names(key)) {
            error = "the settings file " + path + " has an unknown key: " + key;
            return std::nullopt;
        }
    return *value->as_dictionary();
}

// Compares the text only, so other spellings such as "localhost" do not count as loopback.
bool loopback(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

// Walks the arguments once, writing each flag's value over what the file gave. Stops at the first
// unknown flag or unusable value, leaving values partly updated, so the caller must drop it on
// false.
bool overlay_flags(const std::vector<std::string>& arguments, Value::Dictionary& values, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Flag* flag = nullptr;
        for (const Flag& candidate : FLAGS)
            if (arguments[i] == candidate.name) flag = &candidate;
        if (!flag) {
            error = "unknown flag: " + arguments[i];
            return false;
        }
        // A switch can only turn its setting on; a true in the settings file cannot be undone from
        // the command line.
        if (flag->kind == FlagKind::Switch) {
            values.set(flag->key, Value(true));
            continue;
        }
        // A flag at the end of the line has nothing after it and fails the same way as a malformed
        // number.
        const std::optional<Value> value =
            i + 1 < arguments.size() ? flag_value(*flag, arguments[i + 1]) : std::nullopt;
        if (!value) {
            error = std::string(flag->name) + " needs a value";
            return false;
        }
        // Steps over the value, so it is not read as a flag: for "--port 8443" the loop goes on
        // after 8443.
        ++i;
        // The --settings flag passes through here for the check on its value, but stores nothing.
        if (*flag->key) values.set(flag->key, *value);
    }
    return true;
}
}  // namespace

// The order matters: help first, then the file, the flags, the limits of single fields, and last
// the rules between fields. On failure it returns nothing and error tells why.
std::optional<HostSettings> HostSettings::read(const std::vector<std::string>& arguments,
                                               std::string& error) {
    HostSettings settings;
    settings.site = BuildInfo::DEFAULT_SITE;
    // Help wins wherever it stands, even beside bad flags or an unreadable file. The settings
    // returned with it are unchecked, so the caller must test help before using them.
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h") {
            settings.help = true;
            return settings;
        }
    Value::Dictionary values;
    // The file is read before any flag is applied, so flags win even when they stand before
    // --settings. Writing i + 1 < size() also copes with no arguments, where size() - 1 would wrap
    // around. A --settings at the very end is left for overlay_flags to report.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--settings") {
            const auto file = read_file(arguments[i + 1], error);
            if (!file) return std::nullopt;
            // With several --settings the last file replaces the earlier ones whole; their keys
            // are not merged.
            values = *file;
        }
    if (!overlay_flags(arguments, values, error)) return std::nullopt;
    const Value record(values);
    // Checked as a whole before reading, so no value outside its limits reaches the struct.
    if (!SETTINGS_TABLE.valid(record, error)) return std::nullopt;
    SETTINGS_TABLE.read(record, settings);
    if (settings.plain_http && !loopback(settings.bind)) {
        error = "plain HTTP is only allowed on a loopback address (--bind 127.0.0.1)";
        return std::nullopt;
    }
    // Certificate and key are needed together; one without the other is refused here, before the
    // host tries to start.
    if (!settings.plain_http && (settings.certificate.empty() || settings.key.empty())) {
        error = "TLS needs --cert and --key (or plain_http on loopback)";
        return std::nullopt;
    }
    // Checked after the trailing slashes go, so "https://" alone cannot pass as an origin.
    while (!settings.site.empty() && settings.site.back() == '/') settings.site.pop_back();
    if (settings.site.rfind("https://", 0) != 0) {
        error = "site: must be an https:// origin";
        return std::nullopt;
    }
    return settings;
}

// Needs no settings, so it can be printed after a failed read as well as for --help, which has no
// row in FLAGS and gets its own line.
std::string HostSettings::usage() {
    std::string text =
        "vesk-host: the Vesk Korvex service host (player accounts, cloud saves, update manifest and "
        "packages,\n"
        "relay). Player accounts need the settings file's account_key: 64 hex digits, kept secret.\n"
        "Usage: vesk-host [flags]\n";
    for (const Flag& flag : FLAGS) text += "  " + std::string(flag.name) + " " + flag.help + "\n";
    text += "  --help  this text\n";
    return text;
}

// Worked out on each call, not stored, so it follows the final data_folder: with "data" and no
// mail folder set it gives data/log/mail.
std::string HostSettings::resolved_mail_folder() const {
    if (!mail_folder.empty()) return mail_folder;
    return (std::filesystem::path(data_folder) / "log" / "mail").string();
}

// An explicit folder is used as it stands and is not taken relative to the data folder.
std::string HostSettings::resolved_packages_folder() const {
    if (!packages_folder.empty()) return packages_folder;
    return (std::filesystem::path(data_folder) / "packages").string();
}
