#include "checks/memory_cleanup_checks.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "input/preferences.hpp"
#include "platform/websocket.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// A relay connection that only records being closed; it closes at once when asked.
class StandInRelay : public WebSocketConnection {
public:
    bool is_closed() const override { return closed; }
    void poll() override {}
    void close(int, std::string) override { closed = true; }
    std::size_t buffered_amount() const override { return 0; }
    bool send_text(const std::string&) override { return true; }
    bool send_binary(std::span<const std::uint8_t>) override { return true; }
    bool closed = false;
};

std::size_t check_style_cache(Checklist& list) {
    const Color held_fill = Color::hex("123456");
    // Holding this reference across the flood of new styles is what keeps the style readable after
    // the cache drops it.
    const StyleRef held = UiTheme::panel(held_fill, Color::hex("654321"));
    for (int i = 0; i < MemoryCleanupChecks::STYLE_COLOURS; ++i)
        UiTheme::panel(Color{static_cast<float>(i) / MemoryCleanupChecks::STYLE_COLOURS, 0.5f, 0.25f, 1.0f},
                       Color::hex("000000"));
    const std::size_t entries = UiTheme::cache_size();
    list.check(entries <= UiTheme::PANEL_CACHE_LIMIT, "1024 panel colours leave at most 128 cached styles");
    list.check(held->fill == held_fill, "a style still held keeps its colour after the cache let it go");
    return entries;
}

void check_closing_relays(const MemoryCleanupChecks::Links& game, Checklist& list) {
    std::vector<std::shared_ptr<StandInRelay>> relays;
    for (int i = 0; i < MemoryCleanupChecks::RETIRED_RELAYS; ++i) {
        // The local list shares ownership, so a relay can still be inspected after the game lets
        // it go.
        relays.push_back(std::make_shared<StandInRelay>());
        game.retire_relay(relays.back());
    }
    list.check(game.closing_relays() <= game.closing_relay_limit,
               "the closing relay list never holds more than its limit");
    list.check(relays.front()->closed, "the oldest closing relay is closed when the list is full");
    game.poll_closing_relays();  // an idle connection is asked to close
    game.poll_closing_relays();  // and leaves once it has
    list.check(game.closing_relays() == 0, "closed relays leave the list");
}

std::size_t binding_count(const Preferences& prefs) {
    std::size_t count = 0;
    for (const KeyDefault& key : Preferences::DEFAULT_KEYS)
        count += prefs.input_actions().bindings("vesk_" + std::string(key.action)).size();
    for (const auto& [menu_action, pad_action] : Preferences::MENU_ACTIONS)
        count += prefs.input_actions().bindings(menu_action).size();
    return count;
}

void check_rebinding(Preferences* options, Checklist& list) {
    // A missing node is recorded as a failure, and the return avoids dereferencing null.
    if (!list.check(options != nullptr, "the options node exists")) return;
    const std::size_t before = binding_count(*options);
    // If applying the keys added bindings without removing the old ones, the count would grow with
    // every pass.
    for (int i = 0; i < MemoryCleanupChecks::REBINDINGS; ++i) options->apply_keys();
    list.check(binding_count(*options) == before,
               "200 key applications leave the number of input and menu bindings unchanged");
}
}  // namespace

Value MemoryCleanupChecks::memory_cleanup(const Links& links) {
    Checklist list;
    // The size is taken before the other checks run, so styles they might request do not affect
    // the reported figure.
    const std::size_t entries = check_style_cache(list);
    check_closing_relays(links, list);
    check_rebinding(links.options, list);
    DuelChecks::round_history(links.duel, list);
    links.coop_restarts(list);
    Value report = list.report();
    report.set("style_cache_entries", Value(static_cast<std::int64_t>(entries)));
    return report;
}
