#pragma once
// One JSON line per request on standard output, for an operator's log collector. It holds
// what happened to a request and never what it carried: no body, no query, no header, so
// no key, token or envelope can reach the log.

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

class AccessLog {
public:
    struct Entry {
        std::string client;
        std::string method;
        std::string path;       // without the query
        std::string operation;  // the cloud-save operation, when one was read
        int status = 0;
        std::size_t bytes = 0;  // of the reply body
        double milliseconds = 0.0;
        std::string refusal;  // the field and reason of a refused body
    };

    explicit AccessLog(std::ostream& out) : out(out) {}
    void write(const Entry& entry);

private:
    std::ostream& out;
    std::mutex guard;
};
