#pragma once
// Another process that holds the write lock of a host's SQLite file until it is let go, as a
// second host or an operator's long transaction would.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "server/sqlite_database.hpp"

namespace host_test {

class SqliteLockHolder {
public:
    explicit SqliteLockHolder(const std::filesystem::path& data) {
        int taken[2], release[2];
        if (pipe(taken) != 0 || pipe(release) != 0) return;
        child = fork();
        if (child == 0) {
            close(taken[0]);
            close(release[1]);
            std::string error;
            const auto database = SqliteDatabase::open(data.string(), DatabaseTimeouts{}, error);
            const char locked = database && database->begin(error) ? 'y' : 'n';
            if (write(taken[1], &locked, 1) != 1) _exit(1);
            char ignored = 0;
            [[maybe_unused]] const ssize_t released =
                read(release[0], &ignored, 1);  // until the parent closes it
            _exit(0);
        }
        close(taken[1]);
        close(release[0]);
        release_pipe = release[1];
        char locked = 0;
        held = read(taken[0], &locked, 1) == 1 && locked == 'y';
        close(taken[0]);
    }
    ~SqliteLockHolder() { let_go(); }
    bool holding() const { return held; }
    void let_go() {
        if (child <= 0) return;
        close(release_pipe);
        waitpid(child, nullptr, 0);
        child = -1;
    }

private:
    pid_t child = -1;
    int release_pipe = -1;
    bool held = false;
};

}  // namespace host_test
