#pragma once
// What an operator sets for vesk-host: a JSON settings file (--settings PATH) and flags, a
// flag winning over the file. Both pass one field table, so a bad value refuses the start
// and names the key.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostSettings {
    static constexpr int DEFAULT_PORT = 8443;
    static constexpr std::uintmax_t MAX_SETTINGS_BYTES = 65536;

    std::string data_folder = "vesk-host-data";
    std::string database;         // empty: SQLite in the data folder; else a PostgreSQL connection string
    std::string packages_folder;  // empty: "packages" in the data folder
    std::string bind = "0.0.0.0";
    int port = DEFAULT_PORT;
    std::string certificate;           // PEM chain for TLS
    std::string key;                   // PEM private key
    bool plain_http = false;           // no TLS: allowed only on a loopback address
    std::string site;                  // the public origin the manifest's package addresses start with
    int minimum_code = 1;              // older builds are refused by the cloud save with "update_required"
    int minimum_multiplayer_code = 0;  // for the manifest; 0 means the newest build's code
    double rate_per_second = 10.0;     // each client address: steady requests per second
    double rate_burst = 40.0;          // and how many may come at once
    int max_body_bytes = 1'600'000;
    int max_connections = 1024;             // at once, lowered to fit the open-file limit
    int max_connections_per_client = 0;     // from one address; 0 takes a sixteenth of the total
    int header_timeout = 10;                // seconds for a request's header, from its first byte
    int body_timeout = 10;                  // seconds for a body, plus one per min_body_rate bytes it sent
    int min_body_rate = 16384;              // bytes per second
    int max_pending_body_bytes = 64 << 20;  // promised to bodies still arriving, over all connections
    double database_timeout = 2.0;          // seconds a request's statements may wait, queue included
    double database_connect_timeout = 5.0;  // seconds to reach and sign in to the database
    // The key that seals what accounts keep at rest: 64 hex digits, from the settings file only
    // (a flag would show in the process list). Without it /api/account answers 503.
    std::string account_key;
    int password_work = 15;   // scrypt cost of new passwords, log2 of N
    std::string mail_folder;  // empty: "log/mail" in the data folder
    int io_threads = 0;                     // serving the network; 0: one a core, at most 4
    bool help = false;

    // From the command line (without the program name). Nothing with `error` set on a bad
    // flag, an unreadable settings file or a value out of range.
    static std::optional<HostSettings> read(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();

    std::string resolved_packages_folder() const;
    std::string resolved_mail_folder() const;
};
