/*
 * Draws a duel's connection text in a colour chosen from the same latency figures, and draws
 * nothing unless the duel is in host or client mode.
 */
#include "presentation/connection_stats_view.hpp"

#include <string>

#include "multiplayer/duel.hpp"
#include "platform/canvas.hpp"
#include "presentation/ui_font.hpp"

Color ConnectionStatsView::color_of(const Value& snapshot) {
    const Value* fresh = snapshot.get("fresh");
    // Stale or missing freshness wins over the ping and jitter, however good they are.
    if (!fresh || !fresh->as_bool()) return Palette::MUTED;
    const Value* ping = snapshot.get("ping_ms");
    const Value* jitter = snapshot.get("jitter_ms");
    const bool slow = ping && ping->as_int() >= SLOW_PING_MS;
    const bool shaky = jitter && jitter->as_int() >= SHAKY_JITTER_MS;
    return slow || shaky ? Palette::ORANGE : Palette::CYAN;
}

void ConnectionStatsView::draw(const Duel& duel, Canvas& canvas, Vec2 at, int size, bool with_rate) {
    if (duel.mode != DuelMode::host && duel.mode != DuelMode::client) return;
    // One clock reading serves both colour and label, so they describe the same moment.
    const std::int64_t now = LatencyStats::clock_ms();
    const Color color = color_of(duel.latency_stats.snapshot(now));
    const std::string line = duel.latency_stats.label(now) + (with_rate ? RATE_TEXT : "");
    // Only the longer line with the rate is shrunk to fit `RATE_ROOM`.
    const int shown =
        with_rate ? UiFont::fitted_size(UiFont::width(canvas, line, size), size, RATE_ROOM, 1) : size;
    canvas.draw_text(at, line, shown, color);
}
