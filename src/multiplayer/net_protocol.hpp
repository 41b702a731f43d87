#pragma once
// Wire rules shared across the online subsystems. For now this holds the fixed-length
// hexadecimal check that every id, key and token passes before it is trusted (ids that
// name folders, relay rooms, sessions); the duel call tables join it with the network layer.

#include <cstddef>
#include <string_view>

class NetProtocol {
public:
    // Exactly `size` characters of 0-9 and a-f. Upper case is refused so that one id has one
    // spelling (a slot folder or a room can never be named twice).
    static bool hex_key(std::string_view text, std::size_t size);
};
