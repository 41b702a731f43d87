/*
 * Builds and tears down the surroundings of a host test by shelling out to openssl and the
 * PostgreSQL tools, forking the host binary, and waiting on callbacks of an asynchronous HTTP
 * client. Paths tie the pieces together: host_flags turns the data folder, the certificate and the
 * database connection into the arguments that HostProcess::start executes. The child's log file is
 * also the channel through which the parent learns the port. A failed certificate or cluster is
 * left as a flag, so a test checks made or up() before going on.
 */
#include "server/host_fixture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace host_test {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vesk-host-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place. On failure root stays empty, which the
    // destructor and PostgresCluster both test for.
    if (mkdtemp(pattern.data())) root = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
}

// Binding to port 0 makes the kernel choose, and getsockname reads the choice back. The socket is
// closed before returning, so the port is not reserved for the caller. Returns 0 on failure.
int free_port() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    return bound ? ntohs(address.sin_port) : 0;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

Certificate::Certificate(const fs::path& folder)
    : certificate(folder / "host-cert.pem"), key(folder / "host-key.pem") {
    // The subjectAltName entry is needed because clients match an IP address against it, and
    // -nodes leaves the key without a passphrase that the host would have to ask for.
    made =
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
            "/CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout " +
            key.string() + " -out " + certificate.string() + " > /dev/null 2>&1");
}

namespace {
fs::path postgres_bin() {
    std::error_code ec;
    // A missing directory sets ec and ends the loop, giving an empty path. Directory order is
    // unspecified, so with several versions installed the first one found with initdb is used.
    for (fs::directory_iterator it("/usr/lib/postgresql", ec), end; !ec && it != end; it.increment(ec))
        if (fs::exists(it->path() / "bin" / "initdb")) return it->path() / "bin";
    return {};
}
}  // namespace

PostgresCluster::PostgresCluster() : bin(postgres_bin()) {
    if (bin.empty() || folder.path().empty()) return;
    // initdb refuses root: as root the cluster belongs to the postgres user.
    if (geteuid() == 0) {
        // mkdtemp makes the folder accessible to its owner alone, so the postgres user could not
        // enter it without this.
        if (!run("chown postgres " + folder.path().string())) return;
        prefix = "runuser -u postgres -- ";
    }
    const std::string data = (folder.path() / "data").string();
    // The -w flag holds the constructor until the server is ready. With no TCP address and the
    // socket inside this folder, clusters running side by side do not collide on a port.
    started = run(prefix + (bin / "initdb").string() + " -D " + data +
                  " -A trust -U postgres --no-sync -E UTF8 > /dev/null 2>&1") &&
              run(prefix + (bin / "pg_ctl").string() + " -D " + data + " -l " +
                  (folder.path() / "server.log").string() + " -w -o \"-k " + folder.path().string() +
                  " -c listen_addresses=''\" start > /dev/null 2>&1");
}

// The body runs before the folder member is destroyed, so the server is down before its files are
// removed. A paused cluster must be resumed first, because a stopped process does not act on the
// shutdown signal.
PostgresCluster::~PostgresCluster() {
    if (started)
        run(prefix + (bin / "pg_ctl").string() + " -D " + (folder.path() / "data").string() +
            " -m immediate -w stop > /dev/null 2>&1");
}

std::string PostgresCluster::connection() const {
    // libpq takes a host that begins with a slash as the directory of a Unix socket.
    return "host=" + folder.path().string() + " dbname=postgres user=postgres";
}

// The server's process id is the first line of its pid file; the backends are its children.
bool PostgresCluster::signal_all(int signal) {
    std::ifstream pid_file(folder.path() / "data" / "postmaster.pid");
    pid_t server = 0;
    if (!started || !(pid_file >> server) || server <= 0) return false;
    std::vector<pid_t> processes = {server};
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream stat(it->path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        // For "812 (postgres) S 800 ..." this reads state S and parent 800, so 812 is added when
        // the server is 800.
        if (rest >> state >> parent && parent == server)
            processes.push_back(std::atoi(it->path().filename().c_str()));
    }
    bool sent = true;
    // The kill stands before "&& sent" so that one failure does not keep the signal from the
    // remaining processes.
    for (pid_t process : processes) sent = ::kill(process, signal) == 0 && sent;
    return sent;
}

bool PostgresCluster::pause() { return signal_all(SIGSTOP); }
bool PostgresCluster::resume() { return signal_all(SIGCONT); }

HostProcess::~HostProcess() { stop(); }

bool HostProcess::start(const std::vector<std::string>& flags, const fs::path& log_file) {
    std::vector<std::string> arguments = {VESK_HOST_PATH, "--port", "0"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    std::error_code ignored;
    // Tests restart a host on the same log path; a ready line left by the previous run would be
    // taken for this one's.
    fs::remove(log_file, ignored);
    pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The child leaves through _exit, so the test's exit handlers and copied output buffers do
        // not run a second time.
        if (!freopen(log_file.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + READY_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(log_file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VESK_HOST_READY port=", 0) == 0) {
                // "VESK_HOST_READY port=40123" yields 40123.
                bound_port = std::atoi(line.c_str() + std::string_view("VESK_HOST_READY port=").size());
                return bound_port > 0;
            }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The process is reaped here, so its number may be reused; -1 keeps stop() and
            // kill_now() from signalling a stranger. An exit with 1 is stored as 1, a death by
            // signal as -1.
            pid = -1;
            exited_with = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Running out of time leaves exited_with untouched, unlike an early exit.
    kill_now();
    return false;
}

void HostProcess::stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    // There is no time limit here, so a host frozen by pause() has to be resumed before stop(), or
    // SIGTERM stays pending.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool HostProcess::pause() { return pid > 0 && ::kill(pid, SIGSTOP) == 0; }
bool HostProcess::resume() { return pid > 0 && ::kill(pid, SIGCONT) == 0; }

double HostProcess::cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (pid <= 0 || !std::getline(stat, line)) return 0.0;
    // Fields after the command's closing parenthesis: the 12th and 13th are utime and stime.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 0; index < 13 && fields >> field; ++index)
        if (index >= 11) ticks += std::stod(field);
    // With 100 ticks a second, 30 user and 20 system ticks give 0.5.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void HostProcess::kill_now() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    // Waiting ensures the old process is gone before a test restarts a host on the same data
    // folder.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::vector<std::string> host_flags(const fs::path& data, const Certificate& certificate,
                                    const std::string& database) {
    std::vector<std::string> flags = {"--bind", "127.0.0.1",
                                      "--data", data.string(),
                                      "--cert", certificate.certificate.string(),
                                      "--key",  certificate.key.string()};
    if (!database.empty()) {
        flags.push_back("--database");
        flags.push_back(database);
    }
    return flags;
}

TestClient::TestClient(const fs::path& certificate, std::size_t max_reply)
    : http(HttpClientSettings{std::chrono::milliseconds(15000), max_reply, true, false,
                              certificate.string()}) {}

Reply TestClient::post(const std::string& url, const std::string& body, const std::string& content_type,
                       const std::vector<std::string>& extra_headers) {
    // Cleared first, or await() would return the previous request's answer at once.
    reply.reset();
    std::vector<std::string> headers{"Content-Type: " + content_type};
    headers.insert(headers.end(), extra_headers.begin(), extra_headers.end());
    const bool started = http.post(url, body, headers, [this](const HttpResult& result) {
        reply = Reply{result.result, result.status, result.body, result.headers};
    });
    return started ? await() : Reply{};
}

Reply TestClient::get(const std::string& url) {
    reply.reset();
    const bool started = http.get(url, [this](const HttpResult& result) {
        reply = Reply{result.result, result.status, result.body, result.headers};
    });
    return started ? await() : Reply{};
}

Reply TestClient::await() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reply && std::chrono::steady_clock::now() < deadline) http.wait(std::chrono::milliseconds(50));
    // Without the cancel, a late answer could land in reply during the next request. The caller
    // then gets a default Reply: FAILED with status 0.
    if (!reply) http.cancel();
    return reply.value_or(Reply{});
}

}  // namespace host_test
