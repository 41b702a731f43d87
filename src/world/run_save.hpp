#pragma once
// A run checkpoint store: one resumable run (the active checkpoint) and, in the solo store, a
// library of up to 32 banked runs, both kept in one file ("vault-run.save" solo,
// "coop-run.save" co-op) or only in memory.
//
// File: the 8-byte header "VKVR05\r\n", the value's length as a u32 (little-endian), then one
// serialised value: the plain active checkpoint while the library is empty, else the bank
// envelope {bank_version: 1, active, banked}. Files of 12 to 2 MiB are read; values over
// 2,097,136 bytes are never written. Every write replaces the file whole (".tmp", the old
// file copied to ".bak", rename), and a read that finds the file unusable takes the ".bak".
//
// Clearing a finished run can fail (a write or a delete refused by the device). The store
// then keeps `clear_pending`, says so in `notice`, and `retry_clear` (called by every
// checkpoint save) finishes the job, so a dead or won run never comes back at the next launch.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"
#include "platform/file_store.hpp"
#include "platform/value.hpp"

class RunSave {
public:
    static constexpr std::string_view HEADER = "VKVR05\r\n";
    static constexpr std::size_t FRAME_BYTES = 12;  // header and length
    static constexpr std::size_t MAX_VALUE_BYTES =
        2'097'136;  // 16 under the read cap, so all written files read
    static constexpr std::uintmax_t MAX_FILE_BYTES = 2'097'152;
    static constexpr std::size_t LIBRARY_LIMIT = 32;
    static constexpr int BANK_VERSION = 1;

    static constexpr const char* STORAGE_FULL = "Saved run storage is full.";
    static constexpr const char* SAVE_FAILED = "Could not save the current Vault run.";
    static constexpr const char* FLUSH_FAILED = "Could not flush the current run to storage.";
    static constexpr const char* BANK_FULL = "32 banked runs stored / continue one before banking another.";
    static constexpr const char* STASH_FULL =
        "Saved run slots are full / finish a saved run before starting another.";
    static constexpr const char* RECOVERED = "Recovered the previous Vault checkpoint.";
    static constexpr const char* CLEAR_FAILED =
        "Could not clear the finished run from storage. The next save tries again.";

    std::string path;  // siblings: path + ".tmp", path + ".bak"
    bool memory_only = false;
    Value memory_data = Value(Value::Dictionary{});  // the active checkpoint; empty when none
    std::string notice;                              // the failure (or recovery) this store last reported
    std::string kept_aside;                          // the copies the last load kept aside, or ""
    Value banked = Value(Value::Dictionary{});       // run key -> {map, run}
    bool clear_pending = false;                      // a clear that could not finish on the device

    // == The record (RunCheckpoint) ==
    static bool valid_tree(const Value& value, int depth = 0);
    static bool valid(const Value& data);
    static bool valid(const Value& data, std::string& reason);  // the refused key and why

    // == The store ==
    // The value the file holds for this active checkpoint: itself, or the bank envelope.
    Value envelope(const Value& active) const;
    // Whatever was read from the file or carried in a cloud slot.
    static bool valid_envelope(const Value& data);
    static bool valid_envelope(const Value& data, std::string& reason);
    bool write_data(const Value& data);
    // Banks the run under `key` with its map and makes it the active checkpoint. An empty
    // checkpoint (no run in play) banks nothing.
    bool bank(const std::string& key, int map, const Value& checkpoint);
    // Takes banked run `key` out of the library and makes it the active checkpoint in place
    // of `active`, which goes into the library unless it is that run; `active` then holds it
    // and `restore` applies it to the game.
    bool resume_bank(const std::string& key, Value& active, const std::function<bool(const Value&)>& restore);
    // The active checkpoint of the file (or of memory), empty when there is none.
    Value load_data();
    // False when the device refused the write or a delete: the clear is then pending.
    bool clear(bool preserve_banked = false);
    // Finishes a pending clear; true when none is left.
    bool retry_clear();
    // A library entry {map, run} for a valid checkpoint (its key written into the run), else empty.
    Value archive_entry(const Value& data) const;
    bool stash(const Value& data);

    // The file's bytes for one value; empty with `notice` set when it cannot be written.
    std::optional<Bytes> framed(const Value& value);
    // The value a file holds, when it is a whole readable checkpoint file.
    static std::optional<Value> unframed(ByteView file);

private:
    bool finish_clear();
    bool write_file(const Bytes& bytes);

    FileStore files;
};
