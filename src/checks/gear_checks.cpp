/*
 * Buys, equips and uses weapons, abilities, bullet styles and the Bloodrunner class on the live
 * game, and compares the results with numbers written out here. new_gear and bullet_class start
 * from a fresh profile, run their checks in a fixed order and return the checklist's report with a
 * few table sizes added, while shop_purchases writes into the caller's list. Checks within a group
 * share one profile, so wallet, purchases and equipped items carry over from one to the next. The
 * shop checks work through clicks and pad input, where the others call the profile and the fight
 * directly.
 */
#include "checks/gear_checks.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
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
#include "presentation/home_hub.hpp"
#include "presentation/shop_art.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/combat_item_defs.hpp"
#include "progression/cosmetics.hpp"
#include "world/run_save.hpp"

namespace {
// Weapons and abilities are paired by position in check_gear_checkpoints. check_level_gate also
// puts both arrays in one braced list, which compiles only while they have the same type and
// therefore the same length.
constexpr std::array<std::string_view, 3> NEW_WEAPONS = {"viper", "twinfang", "lance"};
constexpr std::array<std::string_view, 3> NEW_ABILITIES = {"nanites", "scrambler", "shardfan"};
constexpr std::int64_t SHOP_SHARDS = 1000;  // enough for the bullet colours the shop check buys
constexpr std::int64_t SHORT_WALLET = 50;   // less than any bought colour costs

// For doubles that have been through arithmetic, where an exact comparison could fail on rounding.
bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// The id must name a known item, because the result of the lookup is used without a test.
std::int64_t price_of(std::string_view id) { return Cosmetics::item(id)->price; }

// True when each entry's id is found in ShopArt::ICONS; an empty table also passes. It is a
// template so that tables of different types can be given to it.
template <class Table>
bool has_icons(const Table& table) {
    return std::all_of(table.begin(), table.end(), [](const CatalogEntry& entry) {
        return std::find(ShopArt::ICONS.begin(), ShopArt::ICONS.end(), entry.id) != ShopArt::ICONS.end();
    });
}

// == New gear ==

void check_level_gate(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    // There are plenty of shards and the level is one short of the 20 named in the notice, so only
    // the level can be the reason for the refusal.
    profile.wallet = 20000;
    profile.highest_level = 19;
    const bool bought = profile.acquire("viper");
    list.check(!bought && profile.wallet == 20000 &&
                   profile.notice() == "Reach equipment unlock level 20 to unlock Viper SMG.",
               "below its unlock level the Viper SMG is refused with its notice and costs nothing");
    profile.highest_level = 30;
    for (const auto& ids : {NEW_WEAPONS, NEW_ABILITIES})
        for (std::string_view id : ids) {
            // Taken again for each item, so that each price is tested separately and not as part
            // of a running total.
            const std::int64_t before = profile.wallet;
            list.check(profile.acquire(id) && profile.wallet == before - price_of(id) && profile.owns(id),
                       "at unlock level 30 " + std::string(id) + " costs exactly its price");
        }
}

// What each weapon must fire and each ability must wait, written out here rather than read
// from the tables the game fires from, so a changed table shows.
struct ExpectedShot {
    std::string_view weapon;
    // Damage of a single bullet, not of the whole pull: the scatter's 6 rounds of 7 add up to 42,
    // and the twinfang's 2 rounds of 15 to 30.
    double damage;
    std::size_t rounds;
    double interval;
};
constexpr std::array<ExpectedShot, 7> EXPECTED_SHOTS{{
    {"sidearm", 18, 1, 0.22},
    {"carbine", 14, 1, 0.125},
    {"scatter", 7, 6, 0.62},
    {"rail", 60, 1, 0.78},
    {"viper", 9, 1, 0.075},
    {"twinfang", 15, 2, 0.27},
    {"lance", 35, 1, 0.4},
}};

struct ExpectedWait {
    std::string_view ability;
    double seconds;
};
constexpr std::array<ExpectedWait, 6> EXPECTED_WAITS{{
    {"pulse", 6.5},
    {"mines", 3.6},
    {"turret", 12.5},
    {"nanites", 16.0},
    {"scrambler", 9.0},
    {"shardfan", 10.0},
}};

// One trigger pull of each weapon in a fresh standard run: its damage, rounds and interval.
void check_weapons_fire(Main& g, Checklist& list) {
    for (const ExpectedShot& shot : EXPECTED_SHOTS) {
        ProgressionChecks::open_room(g, "standard", std::string(shot.weapon), "pulse");
        g.shoot_player();
        // Starts false when nothing was fired, since the loop below would otherwise pass with no
        // bullet to look at.
        bool damage_right = !g.world.bullets.empty();
        for (const Bullet& bullet : g.world.bullets)
            damage_right = damage_right && near(bullet.damage, shot.damage);
        list.check(damage_right && g.world.bullets.size() == shot.rounds &&
                       near(g.ship.fire_interval, shot.interval),
                   std::string(shot.weapon) + " fires its damage, rounds and interval");
    }
}

void check_abilities_wait(Main& g, Checklist& list) {
    for (const ExpectedWait& wait : EXPECTED_WAITS) {
        ProgressionChecks::open_room(g, "standard", "sidearm", std::string(wait.ability));
        g.ship.hull = 50.0;
        // activate_pulse and pulse_timer serve whichever ability the run holds, not just the one
        // called pulse.
        g.activate_pulse();
        list.check(near(g.ship.pulse_timer, wait.seconds),
                   std::string(wait.ability) + " starts its wait when used");
    }
}

// Saves a run with each new weapon and ability pair, checks that the checkpoint is valid, and
// restores it over a different run. A reason given by the validation is added to the check's text,
// so a failure explains itself.
void check_gear_checkpoints(Main& g, Checklist& list) {
    for (std::size_t i = 0; i < NEW_WEAPONS.size(); ++i) {
        const std::string weapon(NEW_WEAPONS[i]);
        const std::string ability(NEW_ABILITIES[i]);
        ProgressionChecks::open_room(g, "standard", weapon, ability);
        const Value saved = g.checkpoint();
        std::string reason;
        const bool valid = RunSave::valid(saved, reason);
        // A run with other gear is opened in between, so the saved weapon and ability can only
        // come back through the restore.
        ProgressionChecks::open_room(g, "standard", "sidearm", "pulse");
        const bool restored = valid && g.restore_checkpoint(saved);
        // The interval is compared as well as the names, because the ship keeps its own copy of it
        // that has to follow the restored weapon.
        list.check(restored && g.run.run_weapon == weapon && g.run.run_ability == ability &&
                       near(g.ship.fire_interval, CombatItemDefs::weapon(weapon).interval),
                   "a checkpoint with " + weapon + " and " + ability + " is valid and restores them" +
                       (reason.empty() ? "" : " (" + reason + ")"));
    }
}

// == Bullet styles ==

void check_styles_bought(Main& g, Checklist& list) {
    // Expects a fresh profile with an empty wallet. The first purchase must fail at 0 shards;
    // after an award of 3000 the style costs 100 and leaves 2900. Acquiring it again succeeds and
    // leaves the 2900 untouched.
    Cosmetics& profile = *g.cosmetics;
    const bool poor = !profile.acquire("rose_rounds") && profile.wallet == 0;
    profile.award(3000);
    const bool bought = profile.acquire("rose_rounds") && profile.wallet == 2900 &&
                        profile.color() == "60eadf" && profile.bullet_color() == "ff92d5";
    const bool again = profile.acquire("rose_rounds") && profile.wallet == 2900;
    list.check(poor && bought && again,
               "rose tracers: refused without shards, bought once for 100, free after");
    // This buys a palette, which must change the ship's colour and leave the rose bullets in
    // place.
    profile.acquire("mint");
    list.check(profile.color() == "8cffa9" && profile.bullet_color() == "ff92d5",
               "a palette and a bullet style are equipped apart");
}

void check_styles_change_only_colour(Main& g, Checklist& list) {
    g.cosmetics->wallet = 20000;
    bool same = true;
    // The negative values mean that nothing has been measured yet. The first style's shot fills in
    // all three, and the later shots are compared with it.
    double damage = -1, radius = -1, speed = -1;
    for (const CatalogEntry& style : Cosmetics::SHOTS) {
        // Acquiring a style also equips it, and this is done before the room opens and the shot is
        // fired. An owned style is equipped without a charge.
        g.cosmetics->acquire(style.id);
        ProgressionChecks::open_room(g, "standard", "sidearm", "pulse");
        g.shoot_player();
        // The sidearm fires one round per pull, so the first bullet is the whole shot.
        const Bullet& shot = g.world.bullets.front();
        if (damage < 0) damage = shot.damage, radius = shot.radius, speed = shot.vel.length();
        same =
            same && near(shot.damage, damage) && near(shot.radius, radius) && near(shot.vel.length(), speed);
    }
    list.check(same, "a shot of each of the 15 styles has the same damage, radius and speed");
}

void check_reset_look(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    // Set to exactly the rail's unlock level, which has to be enough to buy it.
    profile.highest_level = CombatItemDefs::weapon("rail").unlock;
    profile.acquire("rail");
    profile.acquire("rose_rounds");
    profile.acquire("bloodrunner");
    // Taken after the purchases, so that a refund or a charge made by the reset would show. The
    // reset must change the palette and the bullet style but leave the weapon and class slots
    // alone.
    const std::int64_t wallet = profile.wallet;
    profile.reset_look();
    list.check(profile.equipped["palette"] == "classic" && profile.equipped["bullet"] == "rig_rounds" &&
                   profile.equipped["weapon"] == "rail" && profile.equipped["class"] == "bloodrunner" &&
                   profile.owns("rose_rounds") && profile.wallet == wallet &&
                   profile.notice() == "Classic look restored. Purchases and currency kept.",
               "resetting the look keeps weapon, class, purchases and shards");
    profile.acquire("sidearm");
}

// Replaces the whole file. Binary mode keeps the text as written, with no translation of line
// endings.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A second profile on disk: bought styles survive a reload, and an older file is read as
// well as it can be.
void check_style_file(Main& g, Checklist& list) {
    ScratchProfileFile scratch(*g.cosmetics);
    // Without a scratch folder the rest is skipped, as the checks below read and write the profile
    // file.
    if (!list.check(scratch.ready(), "a scratch folder for the profile file")) return;
    Cosmetics& profile = *g.cosmetics;
    // The two purchases together cost 140, which leaves the 860 expected after the reload. No save
    // is called here, so acquire itself has to have written the file.
    profile.wallet = 1000;
    profile.acquire("violet_rounds");
    profile.acquire("bloodrunner");
    // A separate object reading the same path, so its values must come from the disk and not from
    // the profile in memory.
    Cosmetics reloaded;
    reloaded.path = profile.path;
    reloaded.load_profile();
    list.check(reloaded.wallet == 860 && reloaded.equipped["bullet"] == "violet_rounds" &&
                   reloaded.selected_class() == "bloodrunner",
               "the reloaded file keeps 860 shards, the violet style and the Bloodrunner");
    // This profile has no entry for a bullet style or a class, so the loader must fill in the rig
    // style and the standard class. The two raw strings join into one line of JSON.
    write_text(scratch.file(), R"({"version":1,"wallet":27,"lifetime":27,"owned":[],)"
                               R"("equipped":{"palette":"classic","weapon":"sidearm"}})");
    Cosmetics older;
    older.path = profile.path;
    older.load_profile();
    list.check(older.wallet == 27 && older.equipped["bullet"] == "rig_rounds" &&
                   older.selected_class() == "standard",
               "an older file loads with 27 shards, the rig style and the standard class");
}

// == Bloodrunner ==

void check_bloodrunner_cost(Main& g, Checklist& list) {
    // The cost belongs to the pull and not to each bullet: the scatter's six rounds cost the same
    // 2 hull as the sidearm's one, even with split shot on.
    for (std::string_view weapon : {"sidearm", "carbine", "scatter", "rail"}) {
        ProgressionChecks::open_room(g, "bloodrunner", std::string(weapon), "pulse");
        g.ship.split_shot = true;
        g.ship.hull = 70.0;
        // Armor and shield are set so that a cost sent through them would show. Hull must go from
        // 70 to exactly 68, with nothing absorbed.
        g.ship.armor = 0.4;
        g.ship.shield = g.ship.max_shield = 50.0;
        g.shoot_player();
        list.check(near(g.ship.hull, 68.0),
                   "one " + std::string(weapon) + " pull with split shot costs 2 hull");
    }
    // Bullets from the last pull are cleared, so an empty list afterwards proves that this pull
    // fired nothing. At 2 hull the cost would leave 0, so the shot has to be refused.
    g.world.bullets.clear();
    g.ship.hull = 2.0;
    g.shoot_player();
    list.check(near(g.ship.hull, 2.0) && g.world.bullets.empty(), "at 2 hull the Bloodrunner fires nothing");
    ProgressionChecks::open_room(g, "standard", "sidearm", "pulse");
    g.ship.hull = 70.0;
    g.shoot_player();
    list.check(near(g.ship.hull, 70.0), "a standard shot costs no hull");
}

// Works with direct calls to damage_enemy instead of waiting for a bullet to arrive, which keeps
// the hull sums exact.
void check_bloodrunner_heals(Main& g, Checklist& list) {
    ProgressionChecks::open_room(g, "bloodrunner", "sidearm", "pulse");
    Enemy& target = g.spawn_enemy(EnemyKind::chaser, g.ship.player + Vec2{200, 0});
    // With no shield or armor the full 18 reaches the target's hull, from 100 to 82. The ship goes
    // from 70 to 68 for firing and back to 69 for the hit.
    target.hp = target.max_hp = 100.0;
    target.shield = target.armor = 0.0;
    g.ship.hull = 70.0;
    g.shoot_player();
    g.damage_enemy(target, 18.0);
    list.check(near(target.hp, 82.0) && near(g.ship.hull, 69.0),
               "a hit takes 18 and heals the Bloodrunner 1");
    g.damage_enemy(target, 0.0);
    list.check(near(g.ship.hull, 69.0), "a hit of 0 damage heals nothing");
    // The hit on a target with 10 left heals 1, from 58 to 59, and the kill adds 6 for 65.
    // damage_enemy and defeat_enemy are called separately because each gives its own part; index 0
    // expects the target to be first in the list.
    g.ship.hull = 58.0;
    target.hp = 10.0;
    g.damage_enemy(target, 18.0);
    g.defeat_enemy(0);
    list.check(near(g.ship.hull, 65.0), "a killing hit heals 1 and the kill 6 more");
    // The hull starts at its limit, so the 1 gained from the hit must be cut off there.
    g.ship.hull = g.ship.max_hull;
    Enemy& other = g.spawn_enemy(EnemyKind::chaser, g.ship.player + Vec2{200, 0});
    other.hp = 100.0;
    g.damage_enemy(other, 5.0);
    list.check(near(g.ship.hull, g.ship.max_hull), "a Bloodrunner at full hull is not healed above it");
}

void check_online_checks(Checklist& list) {
    const auto pair = [](const char* a, const char* b) { return Value(Value::Array{Value(a), Value(b)}); };
    // The second pair holds a real item of the wrong kind: mint is a palette, and its bullet style
    // is mint_rounds.
    list.check(Cosmetics::valid_bullet_styles(pair("mint_rounds", "rose_rounds")) &&
                   !Cosmetics::valid_bullet_styles(pair("mint_rounds", "mint")),
               "a peer's bullet styles are two known styles");
    list.check(Cosmetics::valid_classes(pair("bloodrunner", "standard")) &&
                   !Cosmetics::valid_classes(pair("bloodrunner", "kite")),
               "a peer's classes are two known classes");
    // Upper and lower case may be mixed. A leading hash sign and a string of five digits are both
    // refused.
    list.check(Cosmetics::valid_tint("FF92d5") && !Cosmetics::valid_tint("#ff92d5") &&
                   !Cosmetics::valid_tint("ff92d"),
               "a tint is exactly six hex digits");
}
// == The Bullets tab and the inventory, as a player uses them ==

std::string equipped_bullet(Cosmetics& profile) { return profile.equipped["bullet"]; }

// Starts from the menu and reaches the tab by clicking, so the home button and the tab's hit area
// are tested too. It needs a fresh profile, as the rig colour must be equipped and Mint Tracers
// not yet owned.
void check_bullets_tab_opens(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    g.state = Screen::menu;
    PlayerInput::click(shop.input, HomeHub::rect(HomeHub::Id::shop).center());
    ShopPlayer::click_tab(shop, "bullets");
    list.check(g.state == Screen::shop && g.shop.shop_page == "bullets" &&
                   ShopPlayer::listed(shop).size() == Cosmetics::SHOTS.size() &&
                   ShopListing::sheet_count(g.shop, g.screens->shop_screen().held()) == 3,
               "the home shop button and the BULLETS tab list the 15 bullet colours on 3 sheets");
    list.check(ShopPlayer::action_label(shop, "rig_rounds") == "CURRENTLY EQUIPPED" &&
                   ShopPlayer::action_label(shop, "mint_rounds") == "BUY + EQUIP / 100 SHARDS" &&
                   ShopPlayer::status_label(shop, "mint_rounds") == "NOT OWNED",
               "the free rig colour shows equipped and Mint Tracers for sale at 100 shards");
}

// Expects an empty wallet and the Bullets tab already open. From 1000 shards, mint leaves 900,
// ember at 180 leaves 720, and equipping mint again keeps the 720, which is written as SHOP_SHARDS
// - 280.
void check_bullets_bought(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    Cosmetics& profile = *g.cosmetics;
    profile.award(SHOP_SHARDS);
    const bool clicked = ShopPlayer::click_action(shop, "mint_rounds");
    list.check(clicked && profile.wallet == SHOP_SHARDS - 100 && equipped_bullet(profile) == "mint_rounds" &&
                   ShopPlayer::action_label(shop, "mint_rounds") == "CURRENTLY EQUIPPED" &&
                   ShopPlayer::action_label(shop, "rig_rounds") == "EQUIP ITEM",
               "a click on Mint Tracers buys it for 100 and equips it");
    ShopPlayer::click_action(shop, "mint_rounds");
    list.check(
        profile.wallet == SHOP_SHARDS - 100 &&
            profile.notice() == "Mint Tracers is already equipped. Choose another bullet to replace it.",
        "clicking the equipped colour again charges nothing and says it is equipped");
    const bool confirmed = ShopPlayer::pad_action(shop, "ember_rounds");
    // Sheets count from 0, so sheet 1 is the second one.
    list.check(confirmed && g.shop.shop_sheet == 1 && profile.wallet == SHOP_SHARDS - 280 &&
                   equipped_bullet(profile) == "ember_rounds",
               "the pad buys Ember Rounds on the second sheet for 180");
    ShopPlayer::pad_action(shop, "mint_rounds");
    list.check(equipped_bullet(profile) == "mint_rounds" && profile.wallet == SHOP_SHARDS - 280,
               "the pad equips the owned Mint Tracers again for nothing");
    // The wallet is cut to 50 for the refusal. Rainbow Tracers cost 300, which gives the 250
    // missing shards named in the notice.
    profile.wallet = SHORT_WALLET;
    // A copy of the list, so that a purchase recorded by mistake shows when the two are compared.
    const std::vector<std::string> owned = profile.owned;
    ShopPlayer::click_action(shop, "rainbow_rounds");
    list.check(profile.wallet == SHORT_WALLET && profile.owned == owned &&
                   equipped_bullet(profile) == "mint_rounds" &&
                   profile.notice() == "Need 250 more Vesk Shards." &&
                   ShopPlayer::action_label(shop, "rainbow_rounds") == "BUY + EQUIP / 300 SHARDS",
               "Rainbow Tracers with 50 shards is refused and nothing changes");
}

// Continues from check_bullets_bought: mint and ember are owned, mint is equipped and the wallet
// still holds 50. Equipping ember here is therefore a real change that must cost nothing.
void check_bullets_in_inventory(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    ShopPlayer::click_tab(shop, "inventory");
    ShopPlayer::click_inventory_filter(shop, "bullet");
    list.check(
        ShopPlayer::listed(shop) == std::vector<std::string>{"rig_rounds", "mint_rounds", "ember_rounds"},
        "the inventory's BULLET COLORS filter lists the free rig colour and the two bought");
    ShopPlayer::click_action(shop, "ember_rounds");
    list.check(equipped_bullet(*g.cosmetics) == "ember_rounds" && g.cosmetics->wallet == SHORT_WALLET,
               "a click on Ember Rounds in the inventory equips it for nothing");
    // Puts the filter back so that the inventory is no longer narrowed to bullets.
    ShopPlayer::click_inventory_filter(shop, "all");
}

// Ember is still equipped from the inventory check, so the reset has something to undo.
void check_reset_look_button(Main& g, Checklist& list) {
    const ShopPlayer::Links shop = shop_player_links(g);
    ShopPlayer::click_tab(shop, "bullets");
    PlayerInput::click(shop.input, ShopScreen::RESET_RECT.center());
    Cosmetics& profile = *g.cosmetics;
    list.check(equipped_bullet(profile) == "rig_rounds" && profile.owns("ember_rounds") &&
                   profile.wallet == SHORT_WALLET &&
                   ShopPlayer::action_label(shop, "rig_rounds") == "CURRENTLY EQUIPPED",
               "RESET LOOK on the Bullets tab brings back the rig colour and keeps the purchases");
    PlayerInput::press_escape(shop.input);
}
}  // namespace

// The level check comes first and leaves the new weapons and abilities bought for the checks that
// follow.
Value GearChecks::new_gear(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    check_level_gate(g, list);
    check_weapons_fire(g, list);
    check_abilities_wait(g, list);
    check_gear_checkpoints(g, list);
    Value report = list.report();
    report.set("new_weapons", Value(static_cast<std::int64_t>(NEW_WEAPONS.size())));
    report.set("new_abilities", Value(static_cast<std::int64_t>(NEW_ABILITIES.size())));
    report.set("shop_items", Value(static_cast<std::int64_t>(ShopArt::ICONS.size())));
    return report;
}

// The profile is made fresh between groups because several sums depend on what is already owned
// and on an empty wallet. Within a group the order has to stay as it is.
Value GearChecks::bullet_class(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_styles_bought(g, list);
    check_styles_change_only_colour(g, list);
    check_reset_look(g, list);
    // check_reset_look has already bought the Bloodrunner. Without a fresh profile it would be
    // free in the next check, and the wallet would not come out at 860.
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_style_file(g, list);
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_bloodrunner_cost(g, list);
    check_bloodrunner_heals(g, list);
    check_online_checks(list);
    // The shop checks need Mint Tracers unowned and an empty wallet, since they compare the
    // balance with SHOP_SHARDS less the prices.
    ProgressionChecks::fresh_profile(*g.cosmetics, true);
    check_bullets_tab_opens(g, list);
    check_bullets_bought(g, list);
    check_bullets_in_inventory(g, list);
    check_reset_look_button(g, list);
    DuelChecks::tints_and_bloodrunner(duel_check_links(g), list);
    CoopChecks::bloodrunner(g, list);
    Value report = list.report();
    report.set("bullet_styles", Value(static_cast<std::int64_t>(Cosmetics::SHOTS.size())));
    report.set("shop_items", Value(static_cast<std::int64_t>(ShopArt::ICONS.size())));
    return report;
}

// Relies on the fresh profile starting with no shards, so that the 10000 awarded less the nine
// prices is exactly what must remain.
void GearChecks::shop_purchases(Main& g, Checklist& list) {
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    Cosmetics& profile = *g.cosmetics;
    profile.award(10000);
    std::int64_t prices = 0;
    bool all = true;
    for (std::string_view id :
         {"ember", "ice", "rose", "hex", "wings", "scanner", "ion", "stardust", "echo"}) {
        prices += price_of(id);
        // The slot is read right after each purchase, because a later item of the same kind takes
        // its place. Once one purchase fails, the && skips the remaining ones.
        all = all && profile.acquire(id) && profile.equipped[std::string(Cosmetics::item(id)->kind)] == id;
    }
    list.check(all && profile.wallet == 10000 - prices, "nine looks bought and equipped for their prices");
    const bool every_id_has_an_icon = has_icons(Cosmetics::CATALOG) && has_icons(Cosmetics::SHOTS) &&
                                      has_icons(Cosmetics::GEAR) && has_icons(Cosmetics::CLASSES);
    list.check(every_id_has_an_icon, "every one of the 71 catalogue ids has its own shop icon");
}

// Collects the ids of the four tables in a set, so an id found in two tables adds 1 to the result
// and not 2.
std::int64_t GearChecks::distinct_item_ids() {
    std::set<std::string_view> ids;
    const auto add = [&](const auto& table) {
        for (const CatalogEntry& entry : table) ids.insert(entry.id);
    };
    add(Cosmetics::CATALOG);
    add(Cosmetics::SHOTS);
    add(Cosmetics::GEAR);
    add(Cosmetics::CLASSES);
    return static_cast<std::int64_t>(ids.size());
}
