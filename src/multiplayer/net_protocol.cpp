/*
 * Compares the length first, so an empty text passes only when size is zero.
 */
#include "multiplayer/net_protocol.hpp"

#include <algorithm>

bool NetProtocol::hex_key(std::string_view text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
