/*
 * Takes the game object from constructed to ready for play, and saves it when it leaves the tree.
 * The profile is settled first, because the stores' folder and memory-only flag are taken from it;
 * the stores load next, then the online, options and audio nodes are added, and last come the
 * switch blocks. These steps share state only through the game object, whose pointers they fill in
 * as they go. A profile that cannot be opened or a switch block that returns true ends the
 * sequence early, and the steps after that point do not run.
 */
#include "core/startup.hpp"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>

#include "core/autosave.hpp"
#include "core/component_links.hpp"
#include "core/input_links.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "core/self_checks.hpp"
#include "core/start_refusal.hpp"
#include "enemies/crew.hpp"
#include "input/music.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "input/settings_cog.hpp"
#include "input/web_touch.hpp"
#include "online/account_client.hpp"
#include "online/cloud_save.hpp"
#include "online/leaderboard.hpp"
#include "online/profile_slots.hpp"
#include "online/public_crews.hpp"
#include "online/update_checker.hpp"
#include "platform/crypto.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"
#include "platform/ui/focus_manager.hpp"
#include "presentation/home_logo.hpp"
#include "presentation/sound_effects.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/run_save.hpp"

namespace {
// Off Android, one of these is enough to add the touch node, which is then force-enabled.
const std::vector<std::string> NATIVE_TOUCH_SWITCHES = {"--native-touch-test",     "--capture-native-touch",
                                                        "--capture-mobile-clear",  "--mobile-layout-test",
                                                        "--capture-mobile-editor", "--capture-mobile-custom"};

// Compares whole strings, so "--duel-test-name=x" would not match "--duel-test-name". If either
// list is empty the result is false.
bool has_any(const std::vector<std::string>& arguments, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        for (const std::string& argument : arguments)
            if (argument == name) return true;
    return false;
}

bool has(const std::vector<std::string>& arguments, const std::string& name) {
    return has_any(arguments, {name});
}

// The duel node reads these switches itself once it exists.
bool wants_duel_node(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // Both begin with "--duel-" and would pass the prefix test below, but neither asks for the
        // node by itself. Skipping them instead of returning lets a later argument still decide:
        // "--duel-test-port" followed by "--duel-host-test" gives true.
        if (argument == "--duel-self-test" || argument == "--duel-test-port") continue;
        if (argument.starts_with("--duel-") || argument == "--invite-lookup-test" ||
            argument.starts_with("--capture-duel"))
            return true;
    }
    return false;
}
// The duel drivers' profile (memory-only under any switch): every look unlocked unless the
// locked-models switch says otherwise, and the style, class and name a driver asks for.
void apply_duel_fixtures(Cosmetics& profile) {
    constexpr std::int64_t BULLET_SHARDS = 10000;
    // Only the host and client drivers count as playing; the style, class and name below apply
    // with or without them.
    const bool playing = Os::argument_value("--duel-host-test") || Os::argument_value("--duel-client-test");
    if (playing && !Os::has_argument("--duel-test-locked-models"))
        profile.achievements = Cosmetics::ACHIEVEMENT_CAPS;
    if (const auto style = Os::argument_value("--duel-test-bullet")) {
        // The shards are credited before the style is acquired, so the order of these two calls
        // matters.
        profile.award(BULLET_SHARDS);
        profile.acquire(*style);
    }
    if (const auto class_id = Os::argument_value("--duel-test-class")) profile.acquire(*class_id);
    if (const auto name = Os::argument_value("--duel-test-name")) profile.set_username(*name);
}
}  // namespace

// Only a lone "--web-qa" plays on the real files; any check or capture beside it stages its
// own economy and must not leave it in the player's saves.
bool Startup::memory_only_profile(const std::vector<std::string>& arguments) {
    // No arguments gives false, "--web-qa" alone gives false, and "--web-qa" with a second
    // argument gives true, as does any other single switch.
    const bool lone_web_qa = arguments.size() == 1 && arguments.front() == "--web-qa";
    return !arguments.empty() && !lone_web_qa;
}

// Built from the executable's folder, so the working directory the game was started from has no
// influence on where progress is kept.
std::string Startup::profile_root_path() {
    return (Os::executable_dir() / "user-data" / "vesk-profile.json").string();
}

// The line goes to the error output first and is flushed by std::endl, because show() then holds
// until the player dismisses it. The exit is requested only afterwards, and callers must still
// return by themselves so that no later start-up step runs.
void Startup::fail_start(const char* error_line) {
    std::cerr << error_line << std::endl;
    if (g.services().display) StartRefusal::show(*g.services().display, error_line);
    if (g.tree()) g.tree()->quit(1);
}

void Startup::run() {
    // The home hub opens on the star map's first sector; its pictures are painted meanwhile.
    g.space_backdrop->prepare(g.star_map->selected);
    // A refused start returns before load_stores(), so no run save or component is set up for a
    // profile that could not be opened.
    if (!open_profile()) return;
    load_stores();
    seed_generator();
    if (g.tree()) g.tree()->set_auto_accept_quit(false);
    if (g.services().display) g.services().display->set_pointer_visible(true);
    add_online_nodes();
    add_options_and_audio();
    add_settings_cog();
    // Must follow the online nodes and the options: g.cloud and g.prefs, passed here, are filled
    // in by those calls.
    g.autosave->setup({[game = &g] { return game->save_local_progress(); }, *g.cosmetics, g.prefs, g.cloud});
    g.leaderboard = &g.add<Leaderboard>();
    g.leaderboard->setup(OnlineLinks::leaderboard(g));
    if (run_switch_blocks()) return;
    add_focus_manager();
}

// Draws made at home before any run (the gates' spins) must not repeat at every start; each
// run seeds the generator again with its own seed.
void Startup::seed_generator() {
    // Eight random bytes fill the 64-bit seed. If none can be had the generator simply keeps its
    // present state and start-up goes on.
    const std::optional<Bytes> bytes = Crypto::random_bytes(sizeof(std::uint64_t));
    if (!bytes) return;
    std::uint64_t seed = 0;
    // The shift binds tighter than the or, so each byte pushes the earlier ones up by eight bits:
    // 0x01 then 0x02 gives 0x0102.
    for (const std::uint8_t byte : *bytes) seed = seed << 8 | byte;
    g.rng.seed(seed);
}

// The standard controls take their input through it; as the last child it sees input first.
void Startup::add_focus_manager() {
    FocusManager& focus = g.add<FocusManager>();
    Display* display = g.services().display;
    // Without a display the manager still exists, only with no clipboard or text input hooks. The
    // hooks below hold the raw display pointer, so the display has to outlive them.
    if (!display) return;
    focus.set_clipboard({[display] { return display->clipboard(); },
                         [display](const std::string& text) { display->set_clipboard(text); }});
    focus.on_text_focus = [display](bool on) { display->start_text_input(on); };
}

bool Startup::open_profile() {
    const std::vector<std::string>& arguments = Os::user_arguments();
    Cosmetics& profile = *g.cosmetics;
    std::string slot_notice;
    profile.memory_only = memory_only_profile(arguments);
    g.profile_root_path = profile_root_path();
    // The root path is the default. It stays in force for memory-only profiles and for "--web-qa";
    // only a plain start asks for a slot and replaces it.
    profile.path = g.profile_root_path;
    if (!profile.memory_only && !has(arguments, "--web-qa")) {
        const ProfileSlots::Launch launch = ProfileSlots::current(g.profile_root_path);
        profile.path = launch.path;
        slot_notice = launch.notice;
        // An empty path means no slot could be opened. Going on would load and later save a
        // profile with no file behind it.
        if (profile.path.empty()) {
            fail_start(SLOT_ERROR);
            return false;
        }
    }
    // An interrupted cloud restore has to be settled before load_profile() reads the file.
    // Memory-only profiles skip this, so a check does not touch the player's files.
    if (!profile.memory_only && !CloudSave::recover_install(profile.path)) {
        fail_start(RESTORE_ERROR);
        return false;
    }
    profile.load_profile();
    profile.queue_notice(slot_notice);
    return true;
}

void Startup::load_stores() {
    // The run saves sit beside the chosen profile file, so they follow it to whatever folder its
    // path names.
    const std::filesystem::path folder = std::filesystem::path(g.cosmetics->path).parent_path();
    // Both the flag and the paths below must be set before load_data() runs further down, since
    // they tell each store where it may read and write.
    for (RunSave* store : {g.run_save_store.get(), g.coop_run_save.get()})
        store->memory_only = g.cosmetics->memory_only;
    g.run_save_store->path = (folder / "vault-run.save").string();
    g.coop_run_save->path = (folder / "coop-run.save").string();
    g.hangar->setup(ComponentLinks::hangar(g));
    // Needs the hangar's counters, hence its place after the hangar's setup.
    g.cosmetics->reconcile_class_progress(g.hangar->counters);
    g.pilot->setup(ComponentLinks::career(g));
    g.supplies->setup(ComponentLinks::supplies(g));
    g.star_map->setup([&game = g] { return game.run_save; }, g.resume_data);
    g.crew->setup(ComponentLinks::crew(g));
    g.gates->setup(ComponentLinks::gates(g));
    g.resume_data = g.run_save_store->load_data();
    g.coop_resume_data = g.coop_run_save->load_data();
    // A checkpoint read from its .bak says so; nothing else would show it before the next run.
    for (RunSave* store : {g.run_save_store.get(), g.coop_run_save.get()}) {
        g.cosmetics->queue_notice(store->notice);
        g.cosmetics->queue_notice(store->kept_aside);
    }
}

void Startup::add_online_nodes() {
    // The pointer is stored on the game object before the links are built from that object; the
    // two nodes below keep the same order.
    g.account = &g.add<AccountClient>();
    g.account->setup(OnlineLinks::account(g));
    g.public_crews = &g.add<PublicCrews>();
    g.public_crews->setup(OnlineLinks::crews(g));
    g.cloud = &g.add<CloudSave>();
    g.cloud->setup(OnlineLinks::cloud(g));
}

void Startup::add_options_and_audio() {
    g.prefs = &g.add<Preferences>(InputLinks::options(g));
    const double difficulty = g.prefs->value("difficulty");
    // The fraction is dropped before comparing: 1.0 and 1.7 both give "nightmare", while 0.9 and
    // 2.0 give "normal".
    g.selected_difficulty = std::trunc(difficulty) == 1.0 ? "nightmare" : "normal";
    g.home_logo = &g.add<HomeLogo>();
    if (g.services().display) g.home_logo->make_picture(*g.services().display);
    if (g.services().audio) g.sound_effects->create_audio(*g.services().audio);
    g.music = &g.add<Music>(g.prefs, g.services().audio, g.services().headless);
    g.music->set_name("Music");
    // Comes last, once the sound effects have had their audio created and the music node exists.
    g.prefs->apply_audio();
}

void Startup::add_settings_cog() {
    constexpr int SETTINGS_COG_LAYER = 2;
    Node& layer = g.add<Node>("SettingsLayer");
    layer.set_layer(SETTINGS_COG_LAYER);
    layer.add<SettingsCog>().setup({g.state, g.prefs, g.cloud, g.updater});
}

void Startup::add_native_touch_when_asked() {
    if (!Os::is_android() && !has_any(Os::user_arguments(), NATIVE_TOUCH_SWITCHES)) return;
    auto node = std::make_unique<NativeTouch>();
    // On Android the node decides for itself; elsewhere it is present only because a switch asked,
    // so it is forced on.
    node->force_enabled = !Os::is_android();
    node->setup(InputLinks::native_touch(g));
    // The tree takes ownership here and g.native_touch is a plain pointer to the same node. The
    // flag and setup come first, so the node is configured before it becomes a child.
    g.native_touch = static_cast<NativeTouch*>(&g.add_child(std::move(node)));
    g.web_touch->native_controls = g.native_touch;
}

// Start-up steps 22 to 28: the switch blocks around the update checker. True when a
// self-check ended start-up.
bool Startup::run_switch_blocks() {
    const std::vector<std::string>& arguments = Os::user_arguments();
    add_native_touch_when_asked();
    // Checks and captures run on "normal" whatever difficulty the options hold; with "--web-qa"
    // among the arguments the player's choice stays.
    if (!arguments.empty() && !has(arguments, "--web-qa")) g.selected_difficulty = "normal";
    SelfChecks& checks = g.self_checks();
    if (checks.run_block(SwitchBlock::First)) return true;
    if (g.services().headless) g.muted = true;
    if (checks.run_block(SwitchBlock::Late)) return true;
    if (wants_duel_node(arguments)) {
        // The fixtures change the profile before the duel begins, so the duel starts with the
        // requested look, class and name.
        apply_duel_fixtures(*g.cosmetics);
        g.begin_duel();
    }
    if (checks.stage_captures(CaptureBlock::Basic)) return true;
    checks.run_staging(StagingPoint::AfterBasicCaptures);
    // Added only after the earlier blocks have let start-up continue; the second block and the
    // last staging point run with the updater in place.
    g.updater = &g.add<UpdateChecker>();
    g.updater->setup(OnlineLinks::updater(g));
    if (checks.run_block(SwitchBlock::Second)) return true;
    checks.run_staging(StagingPoint::Last);
    return false;
}

void Startup::leave_tree() {
    // A start refused in open_profile() leaves without autosave's setup having run, so readiness
    // is checked before saving.
    if (g.autosave->ready()) g.autosave->save_now();
    g.autosave->cleanup();
    if (g.services().display) g.services().display->set_pointer_visible(true);
    g.sound_effects->release();
}
