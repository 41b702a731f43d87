// Numeric addresses: what counts as an IPv4 or IPv6 address, and that the machine lists its
// own among them.

#include "platform/net/ip_address.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The refusals cover an otherwise good address with something around it: a leading space, a
// trailing newline, a port, brackets or markup. 256 fails because an octet ends at 255, and three
// colons in a row are no IPv6 form.
TEST(IpAddress, TakesWholeNumericAddressesOnly) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"127.0.0.1", true},
        {"203.0.113.7", true},
        {"2001:db8::1", true},
        {"::1", true},
        {"", false},
        {"localhost", false},
        {"1.2.3", false},
        {"256.1.1.1", false},
        {" 1.2.3.4", false},
        {"1.2.3.4\n", false},
        {"1.2.3.4:80", false},
        {"[2001:db8::1]", false},
        {"<html>1.2.3.4", false},
        {"2001:db8:::1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IpAddress::valid(c.text), c.valid) << c.text;
}

TEST(IpAddress, LocalAddressesAreNumericAndIncludeLoopback) {
    const std::vector<std::string> addresses = IpAddress::local_addresses();
    for (const std::string& address : addresses) EXPECT_TRUE(IpAddress::valid(address)) << address;
    // An empty list would pass the loop above without a single check; it fails here.
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
}
