#pragma once
// Numeric IP addresses: the check that a text is one, and this machine's own.

#include <string>
#include <string_view>
#include <vector>

class IpAddress {
public:
    // An IPv4 address in dotted decimal or an IPv6 address, nothing around it.
    static bool valid(std::string_view text);
    // The addresses of the machine's network interfaces (IPv4 and IPv6), in the order the
    // system lists them; empty when it cannot say.
    static std::vector<std::string> local_addresses();
};
