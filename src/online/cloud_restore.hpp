#pragma once
// Installing a cloud bundle over the 18 local files it replaces (each slot file, the device
// link and the ".bak" of each), so that a stop at any moment leaves the old set or the new
// set whole: every new file is staged as ".cloud-new" and every old one copied to
// ".pre-cloud" first, then a journal names the copies, and only then are the new files
// swapped in. Start-up rolls an unfinished swap back from the journal
// (CloudSave::recover_install) before it reads any progress file.

#include <functional>
#include <map>
#include <string>

#include "online/cloud_save.hpp"
#include "platform/bytes.hpp"
#include "platform/value.hpp"

class CloudRestore {
public:
    static constexpr const char* NEW_SUFFIX = ".cloud-new";
    // Target name to its new bytes; empty bytes mean the target must not exist afterwards.
    using Contents = std::map<std::string, Bytes>;
    // Told the number of each step done, from 1; the restore tests stop the process there.
    using StepHook = std::function<void(int step)>;

    // The new content of every target: each slot's bytes for the slot file and its ".bak",
    // the device link's JSON for the link and its ".bak". `bundle` passed `valid_bundle`.
    static Contents contents(const Value& bundle, const CloudSave::DeviceLink& link);
    // True when the complete new set is in place. A failure before the journal leaves the
    // live files untouched; one after it is rolled back at once. A finished install removes
    // the link's ".pre-cloud" copies, which hold the old recovery code.
    static bool install(const std::string& profile_path, const Contents& contents, const StepHook& step = {});
    // Makes the folder and writes the file whole; the link's files are readable by their owner alone.
    static bool write_bytes(const std::string& path, ByteView bytes, bool secret = false);
};
