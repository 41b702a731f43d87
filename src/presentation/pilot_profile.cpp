/*
 * Draws a profile screen for either the local pilot or a synced public row. An empty `profile`
 * value selects the local pilot, and the accessors for name, rank, gate mask, ship and cards
 * branch on that: one side reads the live career, hangar and crews, the other makes tolerant reads
 * of the row, where missing or mistyped fields fall back to defaults. draw lays down the titles,
 * the header, the local pilot's extra figures, the ship panel and the stat cards in turn.
 */
#include "presentation/pilot_profile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "network/crew_identity.hpp"
#include "online/public_crews.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/model_body_art.hpp"
#include "presentation/palette.hpp"
#include "presentation/rank_badge.hpp"
#include "presentation/ship_art.hpp"
#include "presentation/ship_cosmetics.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/public_ship.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
constexpr double LEFT = 60;
constexpr Rect2 HEADER{LEFT, 90, 1160, 116};
constexpr Vec2 BADGE_AT{122, 150};
constexpr Vec2 NAME_AT{190, 140};
constexpr double FIGURES_X = 900;
constexpr Rect2 SHIP_PANEL{LEFT, 268, 340, 362};
// Twenty to the right of the ship panel (60 + 340 + 20) and level with its top, so change the two
// together.
constexpr Vec2 CARDS_AT{420, 268};
constexpr double CARD_GAP = 15;
constexpr int CARDS_PER_ROW = 3;
// The order matters to gates_card, which labels the counts by position as alpha, beta, gamma and
// delta.
constexpr std::array<std::string_view, 4> GATE_IDS = {"alpha", "beta", "gamma", "delta"};

Color hex(std::string_view text, Color fallback = Palette::CYAN) {
    return Color::parse_hex(text).value_or(fallback);
}

// An empty value stands for the local pilot throughout, so a public row must hold at least one
// key.
bool own(const Value& profile) { return profile.size() == 0; }

// A row's number as a whole number; a missing or non-numeric key gives the fallback.
std::int64_t whole(const Value& profile, std::string_view key, std::int64_t fallback) {
    const Value* value = profile.get(key);
    // The type is checked before as_float, and infinities and NaN are turned away because casting
    // them to an integer is undefined.
    if (!value || !value->is_number() || !std::isfinite(value->as_float())) return fallback;
    // Rounds towards minus infinity: 3.9 gives 3 and -0.5 gives -1. Negative numbers pass through,
    // so rank, ship and gates_card clamp the result themselves.
    return static_cast<std::int64_t>(std::floor(value->as_float()));
}

std::string text(const Value& profile, std::string_view key, std::string_view fallback) {
    const Value* value = profile.get(key);
    return value && value->is_string() ? value->as_string() : std::string(fallback);
}

std::int64_t stat(const PilotCareer& career, std::string_view name) {
    const auto found = career.stats.find(name);
    return found != career.stats.end() ? found->second : 0;
}

std::int64_t counter(const Hangar& hangar, std::string_view name) {
    const auto found = hangar.counters.find(name);
    return found != hangar.counters.end() ? found->second : 0;
}

std::string number(std::int64_t value) { return std::to_string(value); }

std::string two_decimals(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::int64_t skill_points(const PilotCareer& career) {
    const Value* points = career.skills.get("points");
    return points && points->is_number() ? points->as_int() : 0;
}

// The gates card of a public profile: the sum of the four wins and a line per pair.
PilotProfile::Card gates_card(const Value& profile) {
    // A row without a gate table says it awaits a sync, which keeps an unknown count apart from a
    // genuine total of 0.
    const Value* wins = profile.get("gate_completions");
    if (!wins || !wins->is_dictionary())
        return {"GATES COMPLETED", std::string(PilotProfile::AWAITING_SYNC), {}};
    std::array<std::int64_t, 4> count{};
    // Negative counts are raised to 0 so that one bad entry cannot lower the total. Wins of 2, 1,
    // 0 and 3 give the value 6 and the lines "ALPHA 2 / BETA 1" and "GAMMA 0 / DELTA 3".
    for (std::size_t i = 0; i < GATE_IDS.size(); ++i)
        count[i] = std::max<std::int64_t>(0, whole(*wins, GATE_IDS[i], 0));
    return {"GATES COMPLETED",
            number(count[0] + count[1] + count[2] + count[3]),
            {"ALPHA " + number(count[0]) + " / BETA " + number(count[1]),
             "GAMMA " + number(count[2]) + " / DELTA " + number(count[3])}};
}
}  // namespace

std::string PilotProfile::display_name(const Own& mine, const Value& profile) {
    // With no crews object the local tag is empty. Both branches go through CrewIdentity, so tag
    // and name are joined by the same rule.
    if (own(profile))
        return CrewIdentity::display_name(mine.profile.username,
                                          mine.crews ? mine.crews->local_tag() : std::string());
    return CrewIdentity::display_name(text(profile, "name", "Pilot"), text(profile, "crew_tag", ""));
}

int PilotProfile::rank(const Own& mine, const Value& profile) {
    const std::int64_t index = own(profile) ? mine.career.last_rank : whole(profile, "rank_index", 0);
    // The clamp comes before the narrowing cast, so a huge index in a row cannot wrap, and header
    // can use the result to index the rank table.
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, PilotRules::TOP_RANK));
}

int PilotProfile::gate_mask(const Own& mine, const Value& profile) {
    if (own(profile)) return mine.gates ? mine.gates->completion_mask() : 0;
    return static_cast<int>(whole(profile, "gate_mask", 0));
}

// Ship ratings 1 to 7 name the hangar's ships in table order.
const HangarEntry& PilotProfile::ship(const Hangar& hangar, const Value& profile) {
    if (own(profile)) {
        // When the lookup of the current ship gives null, the first table entry stands in, so the
        // returned reference is valid.
        const HangarEntry* current = Hangar::item(hangar.ship);
        return current ? *current : Hangar::SHIPS.front();
    }
    const std::int64_t last = static_cast<std::int64_t>(Hangar::SHIPS.size()) - 1;
    // Ratings start at 1 and the table at 0: rating 3 picks entry 2. A missing, zero or negative
    // rating picks the first ship, and one past the table picks the last.
    const std::int64_t index = std::clamp<std::int64_t>(whole(profile, "ship_rating", 1) - 1, 0, last);
    return Hangar::SHIPS[static_cast<std::size_t>(index)];
}

std::string PilotProfile::ship_caption(const Value& profile) {
    if (own(profile)) return "Your customized ship";
    return profile.get("appearance") ? "Refreshes automatically" : "Player must update + sync pilot";
}

Vec2 PilotProfile::badge_centre(int gate_mask) {
    // The badge moves down when the mask holds a completed gate. header draws badge and seals at
    // this one centre, so they stay aligned.
    return gate_mask != 0 ? BADGE_AT + Vec2{0, SEALED_BADGE_DROP} : BADGE_AT;
}

std::vector<PilotProfile::Card> PilotProfile::cards(const Own& mine, const Value& profile) {
    return own(profile) ? own_cards(mine) : public_cards(mine, profile);
}

std::vector<PilotProfile::Card> PilotProfile::own_cards(const Own& mine) {
    const PilotCareer& career = mine.career;
    // Twelve cards fill four rows of three in this order, so an added card starts a fifth row.
    // None carries extra lines, which lets stat_cards use the shorter height.
    return {
        {"PILOT LEVEL", number(career.level()), {}},
        {"CAREER XP", number(stat(career, "xp")), {}},
        {"HONOR", number(stat(career, "honor")), {}},
        {"RANK POINTS", two_decimals(career.points(PilotCareer::now_seconds())), {}},
        {"NPC POINTS", number(stat(career, "npc_points")), {}},
        {"PVP POINTS", number(stat(career, "pvp_points")), {}},
        {"NPC DEATHS", number(stat(career, "deaths")), {}},
        {"MISSIONS CLAIMED", number(career.missions()), {}},
        {"ALIENS DEFEATED", number(counter(mine.hangar, "kills")), {}},
        {"SECTORS CLEARED", number(counter(mine.hangar, "sectors")), {}},
        {"BANKED RUNS", number(counter(mine.hangar, "banks")), {}},
        {"GATES COMPLETED", number(counter(mine.hangar, "gates")), {}},
    };
}

std::vector<PilotProfile::Card> PilotProfile::public_cards(const Own& mine, const Value& profile) {
    // Tested by presence: a row whose pilot_points is 0 shows 0 out of the limit, while a row
    // without the key says it awaits a sync.
    const std::string points = profile.get("pilot_points") ? number(whole(profile, "pilot_points", 0)) +
                                                                 " / " + number(PilotSkills::LIMIT)
                                                           : std::string(AWAITING_SYNC);
    return {
        {"PILOT LEVEL", number(whole(profile, "pilot_level", 1)), {}},
        {"HONOR", number(whole(profile, "honor", 0)), {}},
        {"FLEET POSITION", "#" + number(whole(profile, "position", 1)), {}},
        {"SHIP", std::string(ship(mine.hangar, profile).name), {}},
        {"PILOT POINTS", points, {}},
        gates_card(profile),
    };
}

void PilotProfile::draw(Canvas& canvas, const DrawKit& kit, const Own& player, const Value& profile,
                        double clock_time) {
    const bool mine = own(profile);
    kit.txt(canvas, mine ? "MY PILOT PROFILE" : "PUBLIC PILOT PROFILE", {LEFT, 52}, 28, Palette::WHITE);
    kit.txt(canvas, mine ? "CURRENT CAREER / THIS DEVICE" : "LAST SYNCED SHIP + PUBLIC STATS", {LEFT, 76}, 12,
            Palette::MUTED);
    header(canvas, kit, player, profile);
    if (mine) own_figures(canvas, kit, player);
    ship_panel(canvas, kit, player, profile, clock_time);
    stat_cards(canvas, kit, player, profile);
}

void PilotProfile::header(Canvas& canvas, const DrawKit& kit, const Own& mine, const Value& profile) {
    UiTheme::draw_panel(canvas, HEADER, UiTheme::SURFACE, UiTheme::EDGE);
    const int badge_rank = rank(mine, profile);
    const int mask = gate_mask(mine, profile);
    RankBadge::draw(canvas, badge_centre(mask), badge_rank, BADGE_SCALE);
    GateSeals::draw_completion_badges(canvas, badge_centre(mask), mask, BADGE_SCALE);
    // Typed names keep their digits as written.
    CommandUi::fit(canvas, kit, display_name(mine, profile), NAME_AT, NAME_WIDTH, 26, Palette::WHITE, false);
    kit.txt(canvas, PilotRules::RANKS[static_cast<std::size_t>(badge_rank)], NAME_AT + Vec2{0, 38}, 16,
            hex(PilotRules::badge_color(badge_rank)));
}

void PilotProfile::own_figures(Canvas& canvas, const DrawKit& kit, const Own& mine) {
    kit.txt(canvas,
            "PILOT POINTS / " + number(skill_points(mine.career)) + " OF " + number(PilotSkills::LIMIT),
            {FIGURES_X, 126}, 14, Palette::CYAN);
    // The neural log count is worked out from hangar, career and gates together, so the gates
    // pointer must be set here.
    kit.txt(canvas,
            number(PilotSkills::unused(mine.career)) + " UNALLOCATED / " +
                number(PilotSkills::available_logs({mine.hangar, mine.career, *mine.gates})) + " NEURAL LOGS",
            {FIGURES_X, 152}, 14, Palette::WHITE);
    kit.txt(canvas, number(mine.profile.wallet) + " VESK SHARDS", {FIGURES_X, 178}, 14, hex(GOLD));
}

void PilotProfile::ship_panel(Canvas& canvas, const DrawKit& kit, const Own& own_side, const Value& profile,
                              double clock_time) {
    const bool mine = own(profile);
    UiTheme::draw_panel(canvas, SHIP_PANEL, UiTheme::SURFACE, UiTheme::EDGE);
    const Vec2 corner = SHIP_PANEL.position();
    kit.txt(canvas, mine ? "CURRENT SHIP" : "LAST SYNCED SHIP", corner + Vec2{20, 28}, 13, Palette::MUTED);
    const HangarEntry& shown = ship(own_side.hangar, profile);
    const Value* appearance = profile.get("appearance");
    // The local look is a fresh snapshot, so a change to the pilot's profile shows on the next
    // draw. A public row gives its synced look, or an empty value when it has none.
    draw_ship(canvas, corner + Vec2{SHIP_PANEL.w / 2, 150}, shown.id,
              mine         ? PublicShip::snapshot(own_side.profile)
              : appearance ? *appearance
                           : Value(),
              clock_time);
    CommandUi::fit(canvas, kit, shown.name, corner + Vec2{20, 322}, SHIP_PANEL.w - 40, 25, Palette::WHITE);
    kit.txt(canvas, ship_caption(profile), corner + Vec2{20, 346}, 12, Palette::MUTED);
}

void PilotProfile::stat_cards(Canvas& canvas, const DrawKit& kit, const Own& mine, const Value& profile) {
    // Public cards are taller because the gates card adds two text lines, at 104 and 128 below the
    // card's top. The value line moves with the height, from 58 down to 70.
    const double height = own(profile) ? OWN_CARD_HEIGHT : PUBLIC_CARD_HEIGHT;
    const std::vector<Card> shown = cards(mine, profile);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int column = static_cast<int>(i) % CARDS_PER_ROW, row = static_cast<int>(i) / CARDS_PER_ROW;
        const Rect2 plate{CARDS_AT.x + column * (CARD_WIDTH + CARD_GAP), CARDS_AT.y + row * (height + 10),
                          CARD_WIDTH, height};
        UiTheme::card_plate(canvas, plate, false);
        const Vec2 corner = plate.position();
        kit.txt(canvas, shown[i].label, corner + Vec2{16, 24}, 11, Palette::MUTED);
        CommandUi::fit(canvas, kit, shown[i].value, corner + Vec2{16, height > OWN_CARD_HEIGHT ? 70.0 : 58.0},
                       CARD_WIDTH - 32, 22, Palette::CYAN);
        for (std::size_t line = 0; line < shown[i].lines.size(); ++line)
            kit.txt(canvas, shown[i].lines[line], corner + Vec2{16, 104 + 24.0 * static_cast<double>(line)},
                    13, Palette::WHITE);
    }
}

void PilotProfile::draw_ship(Canvas& canvas, Vec2 centre, std::string_view hull, const Value& appearance,
                             double clock_time) {
    // Turns the raw value into a complete look. The reads below dereference tint, trail, model and
    // halo without a check, so PublicShip::appearance has to supply each as a string whatever it
    // was given.
    const Value look = PublicShip::appearance(appearance);
    const Color tint = hex(look.get("tint")->as_string());
    const std::string& trail = look.get("trail")->as_string();
    const Vec2 heading = PREVIEW_HEADING.normalized();
    if (trail != PublicShip::NO_ITEM) {
        const Vec2 rear = ShipCosmetics::rear_anchor(centre, heading, hull, PREVIEW_SIZE);
        std::vector<TrailPoint> echoes;
        // Builds a still trail for a ship that does not move, farthest echo first. With four
        // echoes, the distances behind the rear anchor would be 6, 4, 2 and 0 times the preview
        // size, and the second value of the point would fall from 3/4 of the lifetime to 0 at the
        // ship.
        for (int i = 0; i < TRAIL_ECHOES; ++i) {
            const double life = ShipCosmetics::TRAIL_LIFETIME * (i + 1) / TRAIL_ECHOES;
            echoes.push_back({rear - heading * ((TRAIL_ECHOES - 1 - i) * 2 * PREVIEW_SIZE),
                              ShipCosmetics::TRAIL_LIFETIME - life});
        }
        ShipCosmetics::trail(canvas, echoes, trail, tint, clock_time);
    }
    // Painted back to front over the trail: the hull, then the body model at 0.45 of the size,
    // then the attachment on top.
    ShipArt::draw(canvas, centre, heading, PREVIEW_SIZE, tint, hull, PREVIEW_FLAME);
    ModelBodyArt::draw(canvas, centre, heading, PREVIEW_SIZE * 0.45, tint, look.get("model")->as_string());
    ShipCosmetics::attachment(canvas, centre, PREVIEW_SIZE, heading, look.get("halo")->as_string(), tint,
                              clock_time);
}
