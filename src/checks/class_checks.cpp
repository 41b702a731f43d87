#include "checks/class_checks.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/coop_checks.hpp"
#include "checks/duel_checks.hpp"
#include "checks/player_input.hpp"
#include "checks/progression_checks.hpp"
#include "checks/self_check_registry.hpp"
#include "checks/shop_player.hpp"
#include "core/main.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_save.hpp"
#include "world/upgrades.hpp"

namespace {
bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// A run key of the check's own: 16 hex digits ending in the number.
std::string run_key(int number) {
    std::string digits = std::to_string(number);
    return std::string(16 - digits.size(), 'c') + digits;
}

// == Classes ==

void check_chosen_without_shards(Main& g, Checklist& list) {
    bool all = true;
    for (const ClassStats& stats : Classes::SPECS) {
        const std::string id(stats.id);
        all = all && g.cosmetics->acquire(id) && g.cosmetics->selected_class() == id;
    }
    list.check(all && g.cosmetics->wallet == 0, "with every goal met each class is chosen for 0 shards");
}

void check_run_numbers(Main& g, Checklist& list) {
    struct Expected {
        const char* id;
        double hull, armor, speed, dash;
    };
    for (const Expected& e :
         {Expected{"standard", 100, 0, 245, 1.7}, Expected{"bulwark", 150, 0.2, 196, 2.125},
          Expected{"ghostrunner", 70, 0, 330.75, 1.19}, Expected{"artificer", 85, 0, 245, 1.7}}) {
        ProgressionChecks::open_room(g, e.id, "sidearm", "pulse");
        list.check(g.run.run_class == e.id && near(g.ship.max_hull, e.hull) && near(g.ship.hull, e.hull) &&
                       near(g.ship.armor, e.armor) && near(g.ship.move_speed, e.speed) &&
                       near(g.ship.dash_cooldown, e.dash),
                   std::string("a ") + e.id + " run starts with its hull, armor, speed and dash wait");
    }
    ProgressionChecks::open_room(g, "artificer", "sidearm", "pulse");
    g.shoot_player();
    list.check(near(g.ship.pulse_cooldown, 4.225) && near(g.ability_power(), 1.3) &&
                   !g.world.bullets.empty() && near(g.world.bullets.front().damage, 14.4),
               "an artificer's pulse waits 4.225 s, its power is 1.3 and its sidearm deals 14.4");
    ProgressionChecks::open_room(g, "bulwark", "sidearm", "pulse");
    g.ship.invulnerable = 0.0;
    g.take_damage(20.0);
    list.check(near(g.ship.hull, 134.0), "a hit of 20 leaves a bulwark at 134");
}

void take_upgrade(Main& g, int kind, int times) {
    for (int i = 0; i < times; ++i) g.apply_upgrade(kind);
}

// The class multiplies the limits that upgrades reach, not only the starting numbers.
void check_upgrade_limits(Main& g, Checklist& list) {
    struct Expected {
        const char* id;
        double speed, dash;
    };
    for (const Expected& e : {Expected{"ghostrunner", 513, 0.315}, Expected{"bulwark", 304, 0.5625}}) {
        ProgressionChecks::open_room(g, e.id, "sidearm", "pulse");
        take_upgrade(g, Upgrades::RUNNER_BOOTS, 30);
        take_upgrade(g, Upgrades::GHOST_DRIVE, 30);
        list.check(near(g.ship.move_speed, e.speed) && near(g.ship.dash_cooldown, e.dash),
                   std::string("a ") + e.id + " with thirty boots and ghost drives stops at its own limits");
    }
    ProgressionChecks::open_room(g, "artificer", "sidearm", "pulse");
    take_upgrade(g, Upgrades::HEAVY_ROUNDS, 1);
    take_upgrade(g, Upgrades::POWER_AMPLIFIER, 1);
    g.shoot_player();
    const bool heavy = !g.world.bullets.empty() && near(g.world.bullets.front().damage, 20.0);
    take_upgrade(g, Upgrades::ABILITY_CAPACITOR, 30);
    list.check(heavy && near(g.ability_power(), 1.625) && near(g.ship.pulse_cooldown, 1.625),
               "an artificer's heavy rounds, power amplifier and capacitors reach 20, 1.625 and 1.625");
}

// Restoring never applies the class again, however often and whatever is equipped now.
void check_checkpoints_keep_the_class(Main& g, Checklist& list) {
    for (const char* id : {"bulwark", "ghostrunner", "artificer"}) {
        ProgressionChecks::open_room(g, id, "sidearm", "pulse");
        const Value saved = g.checkpoint();
        const Ship ship = g.ship;
        g.cosmetics->acquire("standard");
        bool same = RunSave::valid(saved);
        for (int restore = 0; restore < 4 && same; ++restore) {
            same = g.restore_checkpoint(saved) && g.run.run_class == id && near(g.ship.hull, ship.hull) &&
                   near(g.ship.max_hull, ship.max_hull) && near(g.ship.armor, ship.armor) &&
                   near(g.ship.move_speed, ship.move_speed) &&
                   near(g.ship.dash_cooldown, ship.dash_cooldown) &&
                   near(g.ship.pulse_cooldown, ship.pulse_cooldown);
        }
        list.check(same, std::string("a ") + id + " checkpoint restored four times keeps its numbers");
    }
}

// == The home class action, the Classes tab and the inventory, as a player uses them ==

bool on_classes_page(const Main& g) { return g.state == Screen::shop && g.shop.shop_page == "classes"; }

void check_home_class_action_by_pad(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    g.state = Screen::menu;
    const bool confirmed = PlayerInput::confirm_on(shop.input, HomeHub::rect(HomeHub::Id::class_choice));
    list.check(confirmed && on_classes_page(g),
               "the pad's confirm on the home class button opens the Classes tab");
    list.check(ShopPlayer::listed(shop).size() == Classes::SPECS.size() &&
                   ShopListing::sheet_count(g.shop, g.screens->shop_screen().held()) == 2,
               "the Classes tab lists the 11 classes on two sheets");
}

// With every goal met: Right moves the focus from the equipped standard card to the next card
// and selects it, and confirm equips that class for nothing.
void check_classes_tab_by_pad(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    const bool standard_active = ShopPlayer::action_label(shop, "standard") == "CURRENTLY EQUIPPED" &&
                                 ShopPlayer::status_label(shop, "standard") == "EQUIPPED / ACTIVE";
    g.reset_focus();  // the first card's action button
    PlayerInput::press_pad(shop.input, PAD_DPAD_RIGHT);
    const bool moved = g.shop.shop_index == 1;
    PlayerInput::press_pad(shop.input, PAD_A);
    list.check(standard_active && moved && g.cosmetics->selected_class() == "bloodrunner" &&
                   ShopPlayer::action_label(shop, "bloodrunner") == "CURRENTLY EQUIPPED" &&
                   ShopPlayer::action_label(shop, "standard") == "EQUIP ITEM",
               "the pad moves to the Bloodrunner card, selects it and equips it");
    PlayerInput::press_pad(shop.input, PAD_A);
    list.check(
        g.cosmetics->notice() == "Bloodrunner is already equipped. Choose another class to replace it.",
        "confirming the equipped class again says it is already equipped");
    const bool aegis = ShopPlayer::pad_action(shop, "aegis");
    list.check(aegis && g.shop.shop_sheet == 1 && g.cosmetics->selected_class() == "aegis" &&
                   g.cosmetics->wallet == 0,
               "the second sheet's Aegis card is equipped by the pad for 0 shards");
}

void check_unlocked_classes_in_inventory(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    ShopPlayer::click_tab(shop, "inventory");
    ShopPlayer::click_inventory_filter(shop, "class");
    const std::vector<std::string> listed = ShopPlayer::listed(shop);
    bool all = g.shop.inventory_filter == "class" && listed.size() == Cosmetics::CLASSES.size();
    for (std::size_t i = 0; all && i < listed.size(); ++i) all = listed[i] == Cosmetics::CLASSES[i].id;
    list.check(all, "the inventory's CLASSES filter lists all 11 unlocked classes in table order");
    const bool clicked = ShopPlayer::click_action(shop, "ghostrunner");
    list.check(clicked && g.cosmetics->selected_class() == "ghostrunner" &&
                   ShopPlayer::status_label(shop, "ghostrunner") == "EQUIPPED / ACTIVE",
               "a click on the Ghostrunner card in the inventory equips it");
    ShopPlayer::click_inventory_filter(shop, "all");
    PlayerInput::press_escape(shop.input);
}

// On a fresh profile the Artificer card is locked: a click and the pad are both refused with
// its goal, and nothing is charged or owned.
void check_locked_class_card(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    g.state = Screen::menu;
    PlayerInput::click(shop.input, HomeHub::rect(HomeHub::Id::class_choice).center());
    const bool locked_texts = on_classes_page(g) &&
                              ShopPlayer::action_label(shop, "artificer") == "COMPLETE ACHIEVEMENT" &&
                              ShopPlayer::status_label(shop, "artificer") == "ACHIEVEMENT LOCKED";
    list.check(locked_texts, "the home class button opens the Classes tab with the Artificer card locked");
    const std::vector<std::string> owned = g.cosmetics->owned;
    const bool clicked = ShopPlayer::click_action(shop, "artificer");
    const bool refused_click = clicked && g.cosmetics->selected_class() == "standard" &&
                               g.cosmetics->notice().find("Defeat 2 bosses") != std::string::npos;
    g.cosmetics->notice("");
    const bool confirmed = ShopPlayer::pad_action(shop, "artificer");
    const bool refused_pad = confirmed && g.cosmetics->selected_class() == "standard" &&
                             g.cosmetics->notice().find("Defeat 2 bosses") != std::string::npos;
    list.check(refused_click && refused_pad && g.cosmetics->owned == owned && g.cosmetics->wallet == 0,
               "the locked Artificer card, clicked or confirmed by pad, keeps standard and names its goal");
}

bool inventory_lists(Main& g, std::string_view id) {
    const ShopPlayer::Links shop = shop_player_links(g);
    ShopPlayer::click_tab(shop, "inventory");
    const std::vector<std::string> listed = ShopPlayer::listed(shop);
    ShopPlayer::click_tab(shop, "classes");
    return std::find(listed.begin(), listed.end(), id) != listed.end();
}

// The inventory lists a class only once its goal is met; then the pad equips it for nothing.
void check_earned_class_card(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    const bool hidden = !inventory_lists(g, "artificer") && inventory_lists(g, "standard");
    list.check(hidden, "the inventory lists standard but not the locked Artificer");
    g.cosmetics->record_run_progress(run_key(5), 0, 0, 2, false);
    const bool ready = ShopPlayer::action_label(shop, "artificer") == "EQUIP ITEM" &&
                       ShopPlayer::status_label(shop, "artificer") == "OWNED / UNEQUIPPED";
    const bool confirmed = ShopPlayer::pad_action(shop, "artificer");
    list.check(ready && confirmed && g.cosmetics->selected_class() == "artificer" &&
                   ShopPlayer::action_label(shop, "artificer") == "CURRENTLY EQUIPPED" &&
                   g.cosmetics->wallet == 0,
               "two bosses unlock the Artificer card and the pad equips it for 0 shards");
    list.check(inventory_lists(g, "artificer"), "the earned Artificer is listed in the inventory");
    PlayerInput::press_escape(shop.input);
}

// == Unlock goals ==

void check_each_goal(Main& g, Checklist& list) {
    for (const UnlockGoal& goal : Cosmetics::CLASS_GOALS) {
        ProgressionChecks::fresh_profile(*g.cosmetics, false);
        Cosmetics& profile = *g.cosmetics;
        const std::string id(goal.id);
        const bool refused = !profile.acquire(id) && profile.selected_class() == "standard" &&
                             profile.class_requirement(id).find(std::string(goal.detail) + " / 0 of") == 0;
        profile.owned.push_back(id);
        profile.achievements.*goal.stat = goal.target - 1;
        const bool owned_is_not_enough = !profile.acquire(id);
        profile.achievements.*goal.stat = goal.target;
        const bool at_target = profile.acquire(id) && profile.selected_class() == id && profile.wallet == 0;
        list.check(refused && owned_is_not_enough && at_target,
                   id + " is locked below its goal, even when owned, and free at it");
    }
}

// Returns how many classes the reports unlocked.
std::int64_t check_run_reports(Main& g, Checklist& list) {
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    Cosmetics& profile = *g.cosmetics;
    profile.record_run_progress(run_key(1), 75, 8, 2, true);
    list.check(profile.class_unlocked("bloodrunner") && profile.class_unlocked("ghostrunner") &&
                   profile.class_unlocked("artificer") && !profile.class_unlocked("bulwark"),
               "75 kills, 8 sectors and 2 bosses unlock three classes but not the bulwark");
    profile.record_run_progress(run_key(1), 75, 8, 2, true);
    list.check(profile.achievements.banks == 1 && profile.achievements.kills == 75,
               "the same run reported again counts nothing twice");
    profile.record_run_progress(run_key(2), 0, 1, 0, true);
    profile.record_run_progress(run_key(3), 0, 1, 0, true);
    list.check(profile.class_unlocked("bulwark") && profile.notice() == "UNLOCKED / Bulwark class",
               "two more banked runs unlock the bulwark and say so");
    return std::count_if(Cosmetics::CLASS_GOALS.begin(), Cosmetics::CLASS_GOALS.end(),
                         [&](const UnlockGoal& goal) { return profile.class_unlocked(goal.id); });
}

void check_earned_class_file(Main& g, Checklist& list) {
    ScratchProfileFile scratch(*g.cosmetics);
    if (!list.check(scratch.ready(), "a scratch folder for the profile file")) return;
    Cosmetics& profile = *g.cosmetics;
    profile.record_run_progress(run_key(4), 0, 0, 2, false);
    profile.acquire("artificer");
    Cosmetics reloaded;
    reloaded.path = profile.path;
    reloaded.load_profile();
    list.check(reloaded.selected_class() == "artificer",
               "an earned class stays unlocked and equipped after a reload");

    std::ofstream(scratch.file(), std::ios::trunc)
        << R"({"version":1,"wallet":321,"lifetime":321,)"
           R"("owned":["bloodrunner","bulwark","ghostrunner","artificer"],"equipped":{"class":"artificer"}})";
    Cosmetics older;
    older.path = profile.path;
    older.load_profile();
    list.check(older.wallet == 321 && older.selected_class() == "standard" && older.owned.size() == 4 &&
                   !older.acquire("artificer"),
               "an older file's free classes stay owned but locked");
}

void check_restored_class_outlives_its_goal(Main& g, Checklist& list) {
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    ProgressionChecks::open_room(g, "artificer", "sidearm", "pulse");
    const Value saved = g.checkpoint();
    g.cosmetics->achievements.bosses = 0;
    g.cosmetics->acquire("standard");
    list.check(g.restore_checkpoint(saved) && g.run.run_class == "artificer" && near(g.ship.max_hull, 85.0),
               "a restored artificer run stays artificer with 85 hull after its goal counter dropped");
}
}  // namespace

Value ClassChecks::classes(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_chosen_without_shards(g, list);
    check_run_numbers(g, list);
    check_upgrade_limits(g, list);
    check_checkpoints_keep_the_class(g, list);
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_home_class_action_by_pad(g, list);
    check_classes_tab_by_pad(g, list);
    check_unlocked_classes_in_inventory(g, list);
    DuelChecks::class_pairs(duel_check_links(g), list);
    CoopChecks::class_link(g, list);
    Value report = list.report();
    report.set("classes", Value(static_cast<std::int64_t>(Classes::SPECS.size())));
    return report;
}

Value ClassChecks::class_unlocks(Main& g) {
    Checklist list;
    check_each_goal(g, list);
    const std::int64_t unlocked = check_run_reports(g, list);
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    check_earned_class_file(g, list);
    check_restored_class_outlives_its_goal(g, list);
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    check_locked_class_card(g, list);
    check_earned_class_card(g, list);
    Value report = list.report();
    report.set("achievement_classes", Value(unlocked));
    return report;
}
