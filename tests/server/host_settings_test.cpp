/*
 * Checks how the host's settings are read from flags and a JSON file, and then how a real host
 * process fails to start. The reading tests stay in process: HostSettings::read returns settings,
 * or nothing plus a message in the caller's error string. The start test launches hosts through
 * HostProcess and looks for the reason in the log file handed to the launch. Where plus builds an
 * argument list on TLS, the case differs from an accepted one only by the flags it appends.
 */
#include "server/host_settings.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/http_server.hpp"
#include "server/database.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"

using namespace host_test;

namespace {
// The tests create neither file, yet reading succeeds with this pair alone, so a refusal of a list
// built on it comes from the added flags.
const std::vector<std::string> TLS = {"--cert", "c.pem", "--key", "k.pem"};

// The first list is taken by value, so the shared TLS constant stays unchanged while the extra
// flags go at the end.
std::vector<std::string> plus(std::vector<std::string> flags, const std::vector<std::string>& more) {
    flags.insert(flags.end(), more.begin(), more.end());
    return flags;
}

TEST(HostSettings, FlagsOverTheFileAndEveryBadValueRefusesTheStartNamingIt) {
    TempFolder folder;
    const fs::path file = folder.path() / "host.json";
    // The file's port differs from the flag's, 9443 against 9444, so the check below can tell
    // which source won. The other two keys have no flag and must come through from the file.
    write_file(file, R"({"port": 9443, "database": "host=/run/pg dbname=vesk", "rate_burst": 5.0})");
    std::string error;
    const auto read = HostSettings::read(plus(TLS, {"--settings", file.string(), "--port", "9444"}), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->port, 9444) << "a flag wins over the file";
    EXPECT_EQ(read->database, "host=/run/pg dbname=vesk");
    EXPECT_EQ(read->rate_burst, 5.0);
    // With neither a data nor a packages folder given, the packages folder falls under the default
    // data folder, as a relative path.
    EXPECT_EQ(read->resolved_packages_folder(), (fs::path("vesk-host-data") / "packages").string());

    // Each of these files breaks one rule: a key that is not a setting, an account key of the
    // wrong length, and a root that is an array.
    write_file(folder.path() / "unknown.json", R"({"prot": 1})");
    write_file(folder.path() / "short-key.json", R"({"account_key": "abc"})");
    write_file(folder.path() / "list.json", "[1]");
    // The third member is a piece of text the error must contain. Malformed or unknown flags are
    // named as typed, such as --port for 84x, while a readable value out of range is named by its
    // settings key: --rate 0 must mention rate_per_second.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        const char* names;
    } refused[] = {
        {"no certificate", {}, "--cert"},
        {"plain HTTP on every address", {"--plain-http"}, "loopback"},
        {"a port past 65535", plus(TLS, {"--port", "70000"}), "port"},
        {"a port that is no number", plus(TLS, {"--port", "84x"}), "--port"},
        {"a flag without its value", plus(TLS, {"--data"}), "--data"},
        {"an unknown flag", plus(TLS, {"--verbose"}), "--verbose"},
        {"a zero rate", plus(TLS, {"--rate", "0"}), "rate_per_second"},
        {"no time for a header", plus(TLS, {"--header-timeout", "0"}), "header_timeout"},
        {"a body time-out of a fraction", plus(TLS, {"--body-timeout", "1.5"}), "--body-timeout"},
        {"no database time-out", plus(TLS, {"--database-timeout", "0"}), "database_timeout"},
        {"a connect time-out past ten minutes", plus(TLS, {"--database-connect-timeout", "601"}),
         "database_connect_timeout"},
        {"more network threads than 64", plus(TLS, {"--io-threads", "65"}), "io_threads"},
        {"a plain-http site", plus(TLS, {"--site", "http://example.net"}), "site"},
        {"a site of slashes with no host", plus(TLS, {"--site", "https://"}), "site"},
        {"a site of more slashes with no host", plus(TLS, {"--site", "https:////"}), "site"},
        {"an unknown key in the file", plus(TLS, {"--settings", (folder.path() / "unknown.json").string()}),
         "prot"},
        {"an account key of 3 digits", plus(TLS, {"--settings", (folder.path() / "short-key.json").string()}),
         "account_key"},
        {"an account key as a flag", plus(TLS, {"--account-key", std::string(64, 'a')}), "--account-key"},
        {"a password cost below scrypt's floor here", plus(TLS, {"--password-work", "9"}), "password_work"},
        {"a password cost past 256 MiB", plus(TLS, {"--password-work", "19"}), "password_work"},
        {"a file that is no object", plus(TLS, {"--settings", (folder.path() / "list.json").string()}),
         "object"},
        {"a missing file", plus(TLS, {"--settings", (folder.path() / "none.json").string()}), "none.json"},
    };
    for (const auto& c : refused) {
        // Emptied on each turn, so that a message left by the case before cannot satisfy this
        // one's search.
        error.clear();
        EXPECT_FALSE(HostSettings::read(c.arguments, error)) << c.label;
        EXPECT_NE(error.find(c.names), std::string::npos) << c.label << ": " << error;
    }
    // The counterpart of the refused --plain-http case: the only difference is the loopback
    // address to bind.
    EXPECT_TRUE(HostSettings::read({"--plain-http", "--bind", "127.0.0.1"}, error))
        << "loopback may go plain";
}

TEST(HostSettings, TheTimeOutsAndBudgetsAreFlagsWhoseDefaultsAreTheServersOwn) {
    std::string error;
    const auto defaults = HostSettings::read(TLS, error);
    ASSERT_TRUE(defaults) << error;
    // Default-constructed, it holds the server's own limits. Comparing with them instead of
    // literals makes the test fail when one side's default changes without the other.
    const HttpServerSettings server;
    EXPECT_EQ(defaults->header_timeout, server.header_limit.count());
    EXPECT_EQ(defaults->body_timeout, server.body_limit.count());
    EXPECT_EQ(static_cast<std::size_t>(defaults->min_body_rate), server.min_body_rate);
    EXPECT_EQ(static_cast<std::size_t>(defaults->max_pending_body_bytes), server.max_pending_body_bytes);
    // The conversion gives seconds as a double, the form in which database_timeout can hold a
    // fraction such as 0.5.
    EXPECT_EQ(std::chrono::duration<double>(DatabaseTimeouts{}.statement).count(),
              defaults->database_timeout);
    EXPECT_EQ(std::chrono::duration<double>(DatabaseTimeouts{}.connect).count(),
              defaults->database_connect_timeout);

    // The database time-out takes half a second here, whereas a body time-out of 1.5 is refused in
    // the test above.
    const auto set =
        HostSettings::read(plus(TLS, {"--header-timeout", "4", "--body-timeout", "6", "--min-body-rate",
                                      "1000", "--max-pending-bodies", "2048", "--database-timeout", "0.5",
                                      "--database-connect-timeout", "3", "--io-threads", "2"}),
                           error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->header_timeout, 4);
    EXPECT_EQ(set->body_timeout, 6);
    EXPECT_EQ(set->min_body_rate, 1000);
    EXPECT_EQ(set->max_pending_body_bytes, 2048);
    EXPECT_EQ(set->database_timeout, 0.5);
    EXPECT_EQ(set->database_connect_timeout, 3.0);
    // The setting keeps the 0 itself; reading does not replace it with a number of cores.
    EXPECT_EQ(defaults->io_threads, 0) << "one a core";
    EXPECT_EQ(set->io_threads, 2);
}
}  // namespace

namespace {
// A file that cannot be opened reads as empty text, so a missing log fails the search for a reason
// instead of throwing.
std::string text_of_file(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HostStart, AHostThatCannotServeSaysWhyAndExits) {
    TempFolder folder;
    Certificate certificate(folder.path());
    ASSERT_TRUE(certificate.made);
    // Declared outside the loop, so this host keeps its port for as long as the cases run; the
    // case of the taken port depends on that.
    HostProcess first;
    ASSERT_TRUE(first.start(host_flags(folder.path() / "data", certificate), folder.path() / "first.log"));
    // Rests on a subfolder this test does not create, because the first case needs flags that lead
    // to no certificate.
    Certificate missing(folder.path() / "nowhere");
    const struct {
        const char* label;
        std::vector<std::string> flags;
        const char* says;
    } cases[] = {
        {"a certificate that is not there", host_flags(folder.path() / "data", missing), "certificate"},
        {"a port another host holds",
         plus(host_flags(folder.path() / "data", certificate), {"--port", std::to_string(first.port())}),
         "cannot start"},
        {"a database that does not answer",
         host_flags(folder.path() / "data", certificate, "host=" + (folder.path() / "no-socket").string()),
         "cannot start"},
    };
    for (const auto& c : cases) {
        HostProcess host;
        const fs::path log = folder.path() / "refused.log";
        // A failed start is the expected result, and the host must have written its reason to the
        // log by the time start returns.
        EXPECT_FALSE(host.start(c.flags, log)) << c.label;
        EXPECT_NE(text_of_file(log).find(c.says), std::string::npos) << c.label << ": " << text_of_file(log);
    }
}
}  // namespace
