/*
 * Both functions lean on the system's own conversions: a text counts as an address when it parses
 * as one, and interface addresses are printed from their binary form.
 */
#include "platform/net/ip_address.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

bool IpAddress::valid(std::string_view text) {
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return false;
    // inet_pton reads up to a terminating zero, which a string_view does not promise, hence the
    // copy.
    const std::string address(text);
    in6_addr parsed{};
    return inet_pton(AF_INET, address.c_str(), &parsed) == 1 ||
           inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

std::vector<std::string> IpAddress::local_addresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        char text[INET6_ADDRSTRLEN] = {};
        const int family = entry->ifa_addr->sa_family;
        const void* raw = nullptr;
        if (family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
        // `raw` stays null for any other family, so those entries are passed over.
        if (raw && inet_ntop(family, raw, text, sizeof text)) addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}
