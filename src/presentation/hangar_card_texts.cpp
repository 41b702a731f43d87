/*
 * Builds card lines from table entries by formatting each fact separately and joining those that
 * apply. supply_detail() picks the builder by category, and each builder treats certain ids
 * specially before falling back to a general text. An empty string means "nothing to say"
 * throughout, which is how a missing price drops out of a line.
 */
#include "presentation/hangar_card_texts.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "platform/text_case.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
// Empty parts are left out.
std::string joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // The separator is added only once there is text before it, so a skipped first part leaves
        // no stray one.
        if (!text.empty()) text += HangarCardTexts::JOIN;
        text += part;
    }
    return text;
}

std::string formatted(const char* pattern, auto... values) {
    // Longer results are cut to 159 characters. The values pass through C varargs, so strings must
    // come as c_str() and types must match the pattern.
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string first_part(std::string_view text) {
    // Without a separator find() gives npos, and substr() then returns the whole text.
    return std::string(text.substr(0, text.find(HangarCardTexts::JOIN)));
}

double boost_factor(std::string_view id) {
    for (const auto& [booster, factor] : Supplies::BOOST_FACTORS)
        if (booster == id) return factor;
    // A booster missing from the table reads as x1.
    return 1.0;
}
}  // namespace

std::string HangarCardTexts::short_number(double value) {
    char text[32];
    // Called without a precision, to_chars writes the fewest digits that read back as the same
    // value.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string("0");
}

std::string HangarCardTexts::ship_comparison(const Main& g, const HangarEntry& ship) {
    const HangarEntry* current = Hangar::item(g.hangar->ship);
    // An unknown current ship is treated like the same ship, as there is nothing to compare with.
    if (!current || current->id == ship.id) return "CURRENT SHIP";
    return formatted("VS %s: HP %+d / SHIELD %+d / SPEED %+.2f / DMG %+.2f",
                     text_case::upper(current->name).c_str(),
                     static_cast<int>(std::lround(ship.hp - current->hp)),
                     static_cast<int>(std::lround(ship.shield - current->shield)),
                     ship.speed - current->speed, ship.damage - current->damage);
}

std::string HangarCardTexts::wing_detail(std::string_view pilot_id) {
    const Crew::Pilot* pilot = Crew::item(pilot_id);
    if (!pilot) return {};
    // Damage per second is damage over interval: 6 / 0.75 = 8.0. The interval must not be zero.
    return formatted("HULL %d / %d DMG EVERY %ss / %.1f DPS / SPEED %d", static_cast<int>(pilot->hull),
                     static_cast<int>(pilot->damage), short_number(pilot->interval).c_str(),
                     pilot->damage / pilot->interval, static_cast<int>(pilot->speed));
}

std::string HangarCardTexts::pack_text(const SupplyEntry& entry) {
    return entry.price > 0 ? formatted("PACK %d / %d SHARDS", entry.amount, entry.price) : std::string();
}

std::string HangarCardTexts::ammo_detail(const SupplyEntry& entry) {
    // Handled before the factor is worked out, because this ammunition is described by shield
    // drain and not by a laser multiplier.
    if (entry.id == "sab50")
        return joined({"SHIELD DAMAGE ONLY / LEECH 50% OF SHIELD DRAINED",
                       formatted("%d TRIGGER PULLS", entry.amount), pack_text(entry)});
    const std::string factor = "x" + short_number(Supplies::ammo_factor(entry.id)) + " LASER DMG";
    if (entry.id == "lcb10") return joined({factor, "UNLIMITED"});
    if (entry.id == "ucb100") return joined({factor, "EARNED FROM GATE WINS / NOT PURCHASABLE"});
    return joined({factor, formatted("%d TRIGGER PULLS", entry.amount), pack_text(entry)});
}

std::string HangarCardTexts::rocket_detail(const SupplyEntry& entry) {
    if (entry.id == "plt2026")
        return joined({"+25% ROCKET DMG", formatted("%d LAUNCHES", entry.amount), pack_text(entry)});
    if (entry.id == "pld8")
        return joined({"50% ROCKET DMG / BRIEFLY DELAYS ENEMY ATTACKS",
                       formatted("%d LAUNCHES", entry.amount), pack_text(entry)});
    if (entry.id == "rocket_basic") return "UNLIMITED RELOADS / x1 ROCKET DMG";
    // Any other rocket shows the detail from its table entry.
    return std::string(entry.detail);
}

std::string HangarCardTexts::booster_detail(const SupplyEntry& entry) {
    const std::string effect =
        text_case::upper(first_part(entry.detail)) + " (x" + short_number(boost_factor(entry.id)) + ")";
    // The search is case-sensitive and covers the whole detail, not just the first part used
    // above.
    const bool host = entry.detail.find("host") != std::string_view::npos;
    return joined({effect, host ? "HOST TEAM STATS" : "",
                   formatted("%d ACTIVE MIN PER PACK", entry.amount / 60), "REPEATS ADD TIME, NOT STRENGTH",
                   pack_text(entry)});
}

std::string HangarCardTexts::supply_detail(const SupplyEntry& entry) {
    if (entry.category == "ammo") return ammo_detail(entry);
    if (entry.category == "rocket") return rocket_detail(entry);
    if (entry.category == "booster") return booster_detail(entry);
    // The pets are matched by id, after the three categories have returned.
    if (entry.id == "pet_collector") return "COLLECTS REPAIRS WITHIN 150 RANGE / EVERY 3s / NO DAMAGE";
    if (entry.id == "pet_mender") return "+1 HP EVERY 8s OUTSIDE COMBAT / NO DAMAGE";
    return std::string(entry.detail);
}
