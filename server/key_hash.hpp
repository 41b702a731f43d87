#pragma once
// How the host keeps a client's secret key: only its SHA-256, so a leaked table opens
// nothing, compared in the same time wherever the two differ.

#include <string>

class KeyHash {
public:
    static std::string of(const std::string& key);
    static bool matches(const std::string& key, const std::string& stored_hash);
};
