#pragma once
// A bare TCP connection to a plain-HTTP host on loopback, from a chosen loopback source
// address, for the tests that speak to the host byte by byte: half-sent headers, slow
// bodies, garbage, and many clients that look like different machines.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace host_test {

class RawConnection {
public:
    // `source` is any address of 127.0.0.0/8: the host sees each as its own client.
    RawConnection(const char* source, int port, int read_seconds = 10) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        timeval limit{read_seconds, 0};
        connected = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
                    ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawConnection() {
        if (fd >= 0) ::close(fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open() const { return connected; }

    bool send(const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Everything until the host closes the connection or the read time-out passes.
    std::string read_all() {
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
            text.append(chunk, static_cast<std::size_t>(n));
        return text;
    }

    // The first line of the reply, read until the header ends.
    std::string status_line() {
        std::string text;
        char byte = 0;
        while (text.find("\r\n") == std::string::npos && ::recv(fd, &byte, 1, 0) == 1) text += byte;
        return text.substr(0, text.find("\r\n"));
    }

    // True when the host ended the connection (an orderly close or a reset) within the read
    // time-out, without sending anything.
    bool closed_by_host() {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    // True when the host has sent nothing so far (nothing waits to be read and it did not
    // close); what did arrive is left to be read.
    bool silent() {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

private:
    int fd = -1;
    bool connected = false;
};

}  // namespace host_test
