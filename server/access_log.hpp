#pragma once
// One JSON line per request on standard output, for an operator's log collector, and one per
// connection or request the connection layer turned away (caps, malformed or oversized
// requests). It holds what happened and never what was carried: no body, no query, no
// header, so no key, token or envelope can reach the log.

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
        int status = 0;         // 0: the connection was closed unanswered
        std::size_t bytes = 0;  // of the reply body
        double milliseconds = 0.0;
        // The field and reason of a refused body, or why the connection layer refused.
        std::string refusal;
    };

    explicit AccessLog(std::ostream& out) : out(out) {}
    void write(const Entry& entry);

private:
    std::ostream& out;
    std::mutex guard;
};
