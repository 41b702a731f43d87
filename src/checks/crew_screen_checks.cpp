/*
 * Stages a signed-in crew leader without asking a service and walks the crew screen by pad, noting
 * the results in a checklist. The row builders turn one table of pilots into a whole reply, which
 * is put straight into the crews client once the staged token is set. The capture stops at that
 * picture. The pad walk visits as a guest first, then signs in and visits as the leader. Every
 * press starts from the screen, tab and focus the one before left behind, so the steps cannot be
 * reordered freely.
 */
#include "checks/crew_screen_checks.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/player_input.hpp"
#include "input/preferences.hpp"
#include "online/account_client.hpp"
#include "online/crew_forms.hpp"
#include "online/crew_screen.hpp"
#include "online/public_crews.hpp"
#include "presentation/home_hub.hpp"

namespace {
struct StagedPilot {
    const char* name;
    const char* role;
    int level;  // 0: no published profile
    int mask;
};

// Order matters: index 0 becomes the reply's `self_id` and so must be the leader, and index 2 is
// the member whose weekly payout the bank rows and the log show.
constexpr std::array<StagedPilot, 7> PILOTS{{
    {"Kestrel 7", "leader", 48, 15},
    {"Vanta", "officer", 41, 3},
    {"Orrin", "member", 36, 0},
    {"Sable Wing", "member", 0, 0},
    {"Mirelle", "member", 29, 1},
    {"Hadron", "member", 0, 0},
    {"Quill", "member", 12, 7},
}};

// Gives 32 characters for indexes 0 to 9; a two-digit index would make the id one longer.
std::string member_id(std::size_t i) { return std::string(31, 'a') + std::to_string(i); }

Value pilot_row(std::size_t i, const StagedPilot& pilot) {
    Value row = Value::Dictionary{
        {"id", Value(member_id(i))}, {"name", Value(pilot.name)}, {"role", Value(pilot.role)}};
    // An unpublished pilot has no "pilot" key at all, rather than an empty one, so the roster
    // covers both kinds of row.
    if (pilot.level == 0) return row;
    // The figures follow from the level by whole-number division: level 41 gives rank_index 41 / 3
    // + 2 = 15 and ship_rating 1 + 41 / 8 = 6. The cap of 19 is reached at level 51.
    row.set("pilot", Value::Dictionary{{"name", Value(pilot.name)},
                                       {"pilot_id", Value(std::string(31, 'b') + std::to_string(i))},
                                       {"pilot_level", Value(pilot.level)},
                                       {"honor", Value(1800 * pilot.level)},
                                       {"position", Value(static_cast<int>(i) + 3)},
                                       {"rank_index", Value(std::min(19, pilot.level / 3 + 2))},
                                       {"rank_points", Value(210.5 * pilot.level)},
                                       {"ship_rating", Value(1 + pilot.level / 8)},
                                       {"gate_mask", Value(pilot.mask)}});
    return row;
}

// Paid and remaining must add up to the weekly limit: 5000000 + 10000000 for index 2, 0 + 15000000
// for the others. Contributions fall by 3000 a row, from 24000 to 6000 for the seventh pilot.
Value bank_member(std::size_t i, const StagedPilot& pilot) {
    return Value::Dictionary{{"name", Value(pilot.name)},
                             {"id", Value(member_id(i))},
                             {"contributed", Value(24000 - 3000 * static_cast<int>(i))},
                             {"paid_week", Value(i == 2 ? 5000000 : 0)},
                             {"weekly_limit", Value(15000000)},
                             {"remaining", Value(i == 2 ? 10000000 : 15000000)}};
}

Value log_entry(const char* kind, int amount, std::int64_t at, const char* name, const char* reason) {
    return Value::Dictionary{{"kind", Value(kind)},     {"amount", Value(amount)},
                             {"created_at", Value(at)}, {"reason", Value(reason)},
                             {"name", Value(name)},     {"actor", Value("Kestrel 7")}};
}

// The id ends in the last digit of the member count, so 7 members yields the id that
// `leader_reply` gives the leader's own crew. Rows whose counts share a last digit would share an
// id.
Value directory_row(const char* tag, const char* name, int members, const char* recruitment) {
    return Value::Dictionary{{"id", Value(std::string(31, 'd') + std::to_string(members % 10))},
                             {"tag", Value(tag)},
                             {"name", Value(name)},
                             {"description", Value("")},
                             {"members", Value(members)},
                             {"recruitment", Value(recruitment)}};
}

// The pad focus put on the first target with this label, then confirm.
bool confirm_label(const CrewScreenChecks::Links& game, const std::string& label) {
    // Returns from inside the loop, since the confirm may change the screen whose controls are
    // being read.
    for (const CrewScreen::Control& control : game.crew_screen.controls())
        if (control.label == label) return PlayerInput::confirm_on(game.input, control.rect);
    return false;
}

// A dialog not yet made counts as closed, and so does an open form of another kind.
bool form_open(const CrewScreenChecks::Links& game, const char* kind) {
    const CrewForm* form = game.crews->dialog;
    return form && form->is_open() && form->form == kind;
}

// The form opens by confirm and the pad's back closes it, leaving the crew screen.
void form_by_pad(const CrewScreenChecks::Links& game, Checklist& list, const std::string& label,
                 const char* kind) {
    const bool opened = confirm_label(game, label) && form_open(game, kind);
    // Back with no form open leaves for the home hub, so the check below also asks for the crew
    // screen: one press may close the form but must not go further.
    PlayerInput::press_pad(game.input, PAD_B);
    list.check(opened && !form_open(game, kind) && game.screen == Screen::crew,
               "The pad opens the crew " + std::string(kind) + " form from " + label + " and back closes it");
}

int tab_of(const CrewScreenChecks::Links& game) { return game.crews->tab; }
int focus_index(const CrewScreenChecks::Links& game) { return game.input.options->focus.nav_index; }

void guest_walk(const CrewScreenChecks::Links& game, Checklist& list) {
    const PlayerInput::Links& player = game.input;
    game.screen = Screen::menu;
    const bool opened =
        PlayerInput::confirm_on(player, HomeHub::rect(HomeHub::Id::crew)) && game.screen == Screen::crew;
    list.check(opened && tab_of(game) == CrewScreen::DIRECTORY_TAB && focus_index(game) == 0,
               "The pad opens the crew screen on the directory with the focus on its first tab");
    // The presses below would land on some other screen.
    if (!opened) return;
    game.input.options->focus.navigate(*game.input.options, {1, 0});
    list.check(focus_index(game) == 1, "Right on the crew screen moves the focus to MY CREW");
    bool cycled = true;
    // Each row is a button, then the tab and focus index expected after it. The two numbers differ
    // for CREW BANK, which is tab 4 but third in the ring. The D-pad step above moved only the
    // focus, so the first press still goes from tab 0 to tab 1.
    for (const auto& [button, tab, index] : std::array<std::array<int, 3>, 4>{{{PAD_RIGHT_SHOULDER, 1, 1},
                                                                               {PAD_RIGHT_SHOULDER, 4, 2},
                                                                               {PAD_RIGHT_SHOULDER, 0, 0},
                                                                               {PAD_LEFT_SHOULDER, 4, 2}}}) {
        PlayerInput::press_pad(player, button);
        cycled = cycled && tab_of(game) == tab && focus_index(game) == index;
    }
    list.check(cycled,
               "The crew screen's bumpers cycle DIRECTORY, MY CREW and CREW BANK both ways, focusing each");
    // The cycle ended on CREW BANK; one more press wraps to the directory, which has the search.
    PlayerInput::press_pad(player, PAD_RIGHT_SHOULDER);
    form_by_pad(game, list, "SEARCH CREWS", "search");
    PlayerInput::press_pad(player, PAD_B);
    list.check(game.screen == Screen::menu, "The pad's back from the crew screen returns to the home hub");
}

void leader_walk(const CrewScreenChecks::Links& game, Checklist& list) {
    const PlayerInput::Links& player = game.input;
    // Signed in before the screen opens, because the tab it opens on depends on having a crew.
    CrewScreenChecks::sign_in_as_leader(game.account, game.crews);
    game.screen = Screen::menu;
    PlayerInput::confirm_on(player, HomeHub::rect(HomeHub::Id::crew));
    list.check(game.screen == Screen::crew && tab_of(game) == CrewScreen::MY_CREW_TAB,
               "A crew leader's crew screen opens on MY CREW");
    form_by_pad(game, list, "MANAGE MEMBER", "manage");
    form_by_pad(game, list, "LEAVE CREW", "leave");
    // On to CREW BANK, where the payout and tax controls are.
    PlayerInput::press_pad(player, PAD_RIGHT_SHOULDER);
    form_by_pad(game, list, "MAKE A PAYOUT", "payout");
    form_by_pad(game, list, "SET 8-HOUR TAX", "tax");
    PlayerInput::press_pad(player, PAD_B);
    // Takes back the staged sign-in, with a step of no time so that the client runs once with the
    // empty token.
    game.account->token.clear();
    game.crews->step(0.0);
}
}  // namespace

Value CrewScreenChecks::leader_reply() {
    Value::Array members;
    Value::Array bank_members;
    for (std::size_t i = 0; i < PILOTS.size(); ++i) {
        members.push_back(pilot_row(i, PILOTS[i]));
        bank_members.push_back(bank_member(i, PILOTS[i]));
    }
    // One applicant with only an id and a name, one with a published profile. Index 8 keeps the
    // second one's id apart from the members' 0 to 6.
    const Value::Array applications{
        Value::Dictionary{{"id", Value(std::string(31, 'e') + "1")}, {"name", Value("Tamsin K")}},
        pilot_row(8, {"Ashgrove", "member", 9, 0})};
    // Newest first, 28800 seconds apart, which is the 8 hours the tax entries name.
    const Value::Array log{
        log_entry("payout", 250000, 1798761600, "Orrin", "Gate Gamma escort"),
        log_entry("tax", 3400, 1798732800, "Crew tax", "8-hour balance tax"),
        log_entry("tax", 3150, 1798704000, "Crew tax", "8-hour balance tax"),
    };
    return Value::Dictionary{
        {"crew", Value::Dictionary{{"id", Value(std::string(31, 'd') + "7")},
                                   {"tag", Value("VK")},
                                   {"name", Value("Vesk Vanguard")},
                                   {"role", Value("leader")},
                                   {"recruitment", Value("approval")},
                                   {"description",
                                    Value("Night sorties, gate runs and a shared bank for the fleet.")},
                                   {"score", Value(48210.6)},
                                   {"tax_rate", Value(2)}}},
        {"self_id", Value(member_id(0))},
        {"directory", Value::Array{directory_row("VK", "Vesk Vanguard", 7, "approval"),
                                   directory_row("NOVA", "Nova Lancers", 23, "open")}},
        {"members", Value(members)},
        {"applications", Value(applications)},
        {"messages", Value::Array{}},
        {"standings", Value::Array{}},
        {"total", Value(2)},
        {"bank", Value::Dictionary{{"balance", Value(1250000)},
                                   {"tax_rate", Value(2)},
                                   {"today", Value(3400)},
                                   {"members", Value(bank_members)},
                                   {"log", Value(log)}}},
    };
}

void CrewScreenChecks::sign_in_as_leader(AccountClient* account, PublicCrews* client) {
    if (!account || !client) return;
    account->token = STAGED_TOKEN;
    PublicCrews& crews = *client;
    // Stepped before the data is set, so nothing this step does on finding a new token can replace
    // the staged reply.
    crews.step(0.0);
    crews.data = leader_reply();
}

void CrewScreenChecks::capture(const Links& game) {
    sign_in_as_leader(game.account, game.crews);
    game.crew_screen.open();
    // Set after opening, so the picture shows this status whatever opening the screen left there.
    game.crews->status = PublicCrews::CONNECTED_STATUS;
}

void CrewScreenChecks::pad_walk(const Links& game, Checklist& list) {
    // Both walks use these pointers unchecked, so a missing one ends the walk here as a failed
    // check.
    if (!list.check(game.crews && game.account && game.input.options, "The crew screen's nodes exist"))
        return;
    guest_walk(game, list);
    leader_walk(game, list);
    game.screen = Screen::menu;
}
