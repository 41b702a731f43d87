// == Sections ==
// Progress      recognisable values in every progress owner, a run banked in a scratch store
// Envelope      the bundle validated, sealed and opened, damaged envelopes and bundles refused
// Restore       the bundle installed over old files in a disposable folder, read back
// Roll-back     an interrupted replacement undone from its journal

#include "checks/cloud_checks.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "checks/checklist.hpp"
#include "checks/scratch_store.hpp"
#include "core/verification.hpp"
#include "enemies/crew.hpp"
#include "input/cloud_panel.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/crypto.hpp"
#include "platform/json.hpp"
#include "platform/scene.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

namespace fs = std::filesystem;

namespace {
constexpr const char* SCRATCH_RUNS = "cloud-test.save";
constexpr const char* PILOT_NAME = "Cloud Pilot";
constexpr std::int64_t EXTRA_SHARDS = 777;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// == Progress ==

bool bank_a_run(const CloudChecks::Links& game) {
    game.start_run(7001, RunMode::endless, "normal");
    game.world.enemies.clear();
    game.world.wave_spawn_queue.clear();
    game.run.wave = game.run.waves_total;
    return game.extract_run();
}

void give_recognisable_progress(const CloudChecks::Links& game, Checklist& list) {
    game.profile.award(EXTRA_SHARDS);
    list.check(game.profile.set_username(PILOT_NAME), "the pilot is renamed");
    game.career.stats["xp"] = 10000;
    game.career.stats["honor"] = 555;
    game.hangar.counters["kills"] = 77;
    auto& alpha = game.gates.progress[0];
    alpha.parts = 12;
    alpha.pieces.clear();
    for (int piece = 0; piece < 12; ++piece) alpha.pieces.push_back(piece);
    list.check(game.crew.rename("Cloud Crew"), "the wingmen are named");
    game.crew.owned = {"vex"};
    game.crew.deployed = {"vex"};
    game.supplies.stock["mcb25"] = 25;
}

// == Envelope ==

Value with_slot(Value bundle, const std::string& name, const std::string& bytes) {
    bundle.get("files")->set(name, Value(Bytes(bytes.begin(), bytes.end())));
    return bundle;
}

void check_envelope(const Value& bundle, const std::string& code, const std::string& other, Checklist& list) {
    const std::string digest = CloudBundle::digest(bundle);
    const Value sealed = CloudEnvelope::seal(bundle, code);
    list.check(CloudBundle::digest(CloudEnvelope::unseal(sealed, code)) == digest,
               "a sealed bundle opens with the same digest");
    list.check(CloudEnvelope::unseal(sealed, other).size() == 0, "another recovery code cannot open it");
    Value zero_mac = sealed;
    zero_mac.set("mac", Value(std::string(64, '0')));
    list.check(CloudEnvelope::unseal(zero_mac, code).size() == 0, "a MAC of zeros is refused");
    Value larger = sealed;
    larger.set("size", Value(sealed.get("size")->as_int() + 1));
    list.check(CloudEnvelope::unseal(larger, code).size() == 0, "a size raised by one is refused");
    const Value again = CloudEnvelope::seal(bundle, code);
    list.check(again.get("iv")->as_string() != sealed.get("iv")->as_string() &&
                   again.get("data")->as_string() != sealed.get("data")->as_string(),
               "a second seal has another IV and cipher");
    std::string pasted = " " + code + "\n";
    for (char& c : pasted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    list.check(CloudEnvelope::normalize_code(pasted) == code, "normalize_code undoes case and white space");
    list.check(!CloudSave::valid_code("VK-123"), "VK-123 is not a valid code");
    list.check(!CloudBundle::valid_bundle(with_slot(bundle, "profile", "bad json")),
               "a profile slot of bad json is refused");
    list.check(!CloudBundle::valid_bundle(with_slot(bundle, "arbitrary/path", "")),
               "an extra slot is refused");
}

// == Restore ==

fs::path disposable_folder(const Cosmetics& profile) {
    const auto suffix = Crypto::random_bytes(6);
    const fs::path data = fs::path(profile.path).parent_path();
    return data / "verification" / ("cloud-transaction-" + (suffix ? Crypto::hex(*suffix) : "000000000000"));
}

void check_install(const CloudChecks::Links& game, const Value& bundle, const std::string& code,
                   const std::string& profile, Checklist& list) {
    for (const CloudSave::NamedPath& target : CloudSave::targets(profile))
        write_text(target.path, "old/" + target.name);
    CloudSave device;
    device.profile_path = profile;
    list.check(device.install(bundle, code, 1), "the bundle installs at revision 1");

    Cosmetics reader;
    reader.path = profile;
    reader.load_profile();
    list.check(reader.username == PILOT_NAME && reader.wallet == game.profile.wallet,
               "a new profile loads the pilot name and shards");
    RunSave runs;
    runs.path = CloudSave::paths(profile)[6].path;
    runs.load_data();
    list.check(runs.banked.size() == game.stores.store_in_use->banked.size() &&
                   !runs.banked.as_dictionary()->empty(),
               "a new checkpoint store loads the banked run from the vault file");
    const std::string career = read_text(CloudSave::paths(profile)[2].path);
    const auto parsed = Json::parse(career);
    list.check(parsed && PilotCareer::valid(*parsed) &&
                   career.find(game.career.pilot_id) != std::string::npos &&
                   career.find("10000") != std::string::npos && career.find("555") != std::string::npos,
               "the pilot career file carries the experience, honour and pilot id");
}

// == Roll-back ==

void check_roll_back(const Value& bundle, const std::string& profile, Checklist& list) {
    Value::Array existed;
    for (const CloudSave::NamedPath& target : CloudSave::targets(profile)) {
        if (!fs::exists(target.path)) continue;
        fs::copy_file(target.path, target.path + CloudSave::PRE_CLOUD_SUFFIX,
                      fs::copy_options::overwrite_existing);
        existed.push_back(Value(target.name));
    }
    std::string error;
    write_text(
        CloudSave::journal_path(profile),
        Json::write(Value(Value::Dictionary{{"version", Value(1)}, {"existed", Value(existed)}}), error)
            .value_or(""));
    write_text(profile, "interrupted replacement");
    const ByteView slot = CloudBundle::slot(bundle, "profile");
    list.check(CloudSave::recover_install(profile) && read_text(profile) == text_of(slot) &&
                   !fs::exists(CloudSave::journal_path(profile)),
               "the roll-back brings the profile back and removes the journal");
}
}  // namespace

Value CloudChecks::progress_cloud(const Links& game) {
    Checklist list;
    ScratchStore store(game.stores, SCRATCH_RUNS);
    list.check(bank_a_run(game), "a cleared run is banked");
    give_recognisable_progress(game, list);
    const Value bundle = CloudBundle::collect(game.bundle);
    list.check(CloudBundle::valid_bundle(bundle), "the live bundle validates");
    const auto code = CloudEnvelope::new_code();
    const auto other = CloudEnvelope::new_code();
    if (list.check(code && other && *code != *other, "two new recovery codes")) {
        check_envelope(bundle, *code, *other, list);
        const fs::path folder = disposable_folder(game.profile);
        std::error_code made;
        fs::create_directories(folder, made);
        const std::string profile = (folder / "vesk-profile.json").string();
        check_install(game, bundle, *code, profile, list);
        check_roll_back(bundle, profile, list);
        std::error_code removed;
        fs::remove_all(folder, removed);
        list.check(!fs::exists(folder), "the disposable folder is removed");
    }
    std::error_code ignored;
    fs::remove(store.path, ignored);
    Value report = list.report();
    report.set("real_player_files_touched", Value(false));
    return report;
}

void CloudChecks::capture_settings(Node& game, Preferences* const& options, Verification& verification) {
    verification.testing = true;
    // After start-up, once the panel and the focus manager exist.
    if (!options || !game.tree()) return;
    game.tree()->call_deferred([&options] {
        Preferences& prefs = *options;
        if (!prefs.active()) prefs.toggle();
        if (!prefs.menu) return;
        prefs.menu->show_tab(static_cast<int>(prefs.menu->tab_count()) - 1);
        if (prefs.menu->cloud_panel) prefs.menu->cloud_panel->show_details(true);
    });
}
