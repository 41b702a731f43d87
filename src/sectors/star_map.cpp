#include "sectors/star_map.hpp"

#include <algorithm>

#include "core/main.hpp"
#include "sectors/space_backdrop.hpp"

namespace {
constexpr std::int64_t MAPS = SpaceBackdrop::COUNT;

std::int64_t wrapped(std::int64_t value, std::int64_t modulus) {
    return ((value % modulus) + modulus) % modulus;
}

// Saved numbers may be whole or real; a map origin or room is a whole number either way.
std::int64_t whole(const Value* value, std::int64_t fallback) {
    if (!value || !value->is_number()) return fallback;
    return value->is_int() ? value->as_int() : static_cast<std::int64_t>(value->as_float());
}
}  // namespace

void StarMap::setup(Main& game) { g = &game; }

int StarMap::layer_for(int index) {
    return std::find(LOWER.begin(), LOWER.end(), index) != LOWER.end() ? 0 : 1;
}

std::vector<int> StarMap::neighbours(int index) {
    std::vector<int> out;
    for (const auto& link : LINKS) {
        if (link[0] == index) out.push_back(link[1]);
        if (link[1] == index) out.push_back(link[0]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string StarMap::portal_id(int a, int b) {
    for (std::size_t i = 0; i < LINKS.size(); ++i) {
        const auto& link = LINKS[i];
        if ((link[0] == a && link[1] == b) || (link[0] == b && link[1] == a))
            return "J" + std::to_string(i + 1);
    }
    return "";
}

int StarMap::map_for(std::string_view run_mode, std::int64_t room, const Value& loadout) {
    const Value* origin = loadout.get("map_origin");
    const Value* repeat = loadout.get("repeat_map");
    if (origin && run_mode == "endless" && repeat && repeat->as_bool())
        return static_cast<int>(wrapped(whole(origin, 0), MAPS));
    if (origin) return static_cast<int>(wrapped(whole(origin, 0) + room - 1, MAPS));
    const auto route = static_cast<std::int64_t>(LEGACY_ROUTE.size());
    return SpaceBackdrop::index_of(LEGACY_ROUTE[wrapped(room - 1, route)]);
}

int StarMap::map_for(const Value& run) {
    const Value* mode = run.get("run_mode");
    const Value* loadout = run.get("run_loadout");
    static const Value no_loadout = Value(Value::Dictionary{});
    return map_for(mode ? mode->as_string() : "", whole(run.get("room"), 1), loadout ? *loadout : no_loadout);
}

// The library of banked runs lives in the solo checkpoint store, which offers no listing yet;
// until it does, the unfinished run is the only saved run that can be listed.
Value StarMap::entries(int map) const {
    Value::Array out;
    const Value& active = g->resume_data;
    if (active.is_dictionary() && active.size() > 0) {
        const int active_map = map_for(active);
        if (map < 0 || map == active_map)
            out.push_back(Value::Dictionary{{"key", "active"}, {"map", active_map}, {"run", active}});
    }
    return out;
}

void StarMap::open() {
    g->state = Screen::star_map;
    sheet = 0;
    layer = layer_for(selected);
}

void StarMap::draw() {}

void StarMap::draw_chart(const Rect2& /*area*/, bool /*small*/) {}

bool StarMap::activate(int /*index*/) { return false; }
