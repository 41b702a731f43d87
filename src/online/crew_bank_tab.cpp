/*
 * Draws the crew bank and lists its buttons straight from the data held by PublicCrews, keeping no
 * state of its own. controls and draw both start from bank_of, so without a crew or a bank record
 * there are no buttons and draw shows just an invitation to join. Otherwise draw paints the
 * figures, one page of members and the start of the log, in fixed canvas coordinates that have to
 * stay clear of the button rectangles.
 */
#include "online/crew_bank_tab.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "presentation/command_ui.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/number_format.hpp"
#include "presentation/ui_theme.hpp"

namespace {
constexpr Rect2 TAX_BUTTON{940, 160, 280, 30};
constexpr Rect2 PAYOUT_BUTTON{940, 196, 280, 30};
constexpr Rect2 RETRY_BUTTON{940, 232, 280, 30};
constexpr int PAGE_ROWS = PublicCrews::MEMBER_PAGE_SIZE;

// Null unless the crew record has entries and the bank is a dictionary. A bank left in the data
// without a crew therefore counts as no bank.
const Value* bank_of(const PublicCrews& crews) {
    const Value* bank = crews.data.get("bank");
    return crews.crew().size() > 0 && bank && bank->is_dictionary() ? bank : nullptr;
}

std::string whole_text(const Value& record, const char* key) {
    return std::to_string(CrewScreen::whole(record, key));
}

void figures(const DrawKit& kit, Canvas& canvas, const Value& bank) {
    const std::array<std::pair<const char*, std::string>, 3> cards{{
        {"CREW BANK / VESK SHARDS", whole_text(bank, "balance")},
        {"8-HOUR BALANCE TAX", whole_text(bank, "tax_rate") + "%"},
        {"TAX COLLECTED TODAY / UTC", whole_text(bank, "today")},
    }};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Cards are 280 wide on a step of 290, so they start at 60, 350 and 640. The last one ends
        // at 920, just left of the buttons at 940.
        const Rect2 card{60 + 290.0 * static_cast<double>(i), 160, 280, 66};
        UiTheme::draw_panel(canvas, card, UiTheme::SURFACE, UiTheme::EDGE);
        kit.txt(canvas, cards[i].first, {card.x + 14, card.y + 22}, 11, Palette::MUTED);
        kit.txt(canvas, cards[i].second, {card.x + 14, card.y + 52}, 22, Palette::WHITE);
    }
}

void contributions(const DrawKit& kit, Canvas& canvas, const PublicCrews& crews,
                   const Value::Array& members) {
    kit.txt(canvas, "MEMBER CONTRIBUTIONS + WEEKLY PAYOUTS", {60, 262}, 12, Palette::MUTED);
    // Pages count from 0, so page 0 starts at the first member and page 1 at index PAGE_ROWS. The
    // loop's upper bound is cut to the list size: a short last page draws fewer rows, and a page
    // past the end draws none.
    const std::size_t first = static_cast<std::size_t>(crews.member_page) * PAGE_ROWS;
    for (std::size_t i = first; i < std::min(members.size(), first + PAGE_ROWS); ++i) {
        const Value& member = members[i];
        const Rect2 row{60, 272 + 50.0 * static_cast<double>(i - first), 560, 46};
        UiTheme::draw_panel(canvas, row, UiTheme::SURFACE, UiTheme::EDGE);
        CommandUi::fit(canvas, kit, Json::get_string(member, "name"), {row.x + 16, row.y + 20}, 300, 14,
                       Palette::WHITE, false);
        kit.txt(canvas, "CONTRIBUTED " + whole_text(member, "contributed"), {row.x + 16, row.y + 38}, 11,
                Palette::MUTED);
        kit.txt(canvas,
                whole_text(member, "paid_week") + " / " + whole_text(member, "weekly_limit") + " WEEKLY",
                {row.x + 330, row.y + 28}, 13, Palette::CYAN);
    }
}

// Names, reasons and the date are drawn as they are; only the amount is grouped.
void history(const DrawKit& kit, Canvas& canvas, const Value::Array& log) {
    kit.txt(canvas, "TRANSACTION HISTORY / LATEST SIX", {640, 288}, 12, Palette::MUTED);
    if (log.empty())
        kit.txt(canvas, "No transactions yet. Tax starts at 0%.", {640, 326}, 14, Palette::MUTED);
    // Takes the first six entries in the order the log holds them; nothing here sorts by time. The
    // sixth row spans 528 to 570, above the note at 598.
    for (std::size_t i = 0; i < std::min<std::size_t>(log.size(), 6); ++i) {
        const Value& entry = log[i];
        const Rect2 row{640, 298 + 46.0 * static_cast<double>(i), 580, 42};
        UiTheme::draw_panel(canvas, row, UiTheme::SURFACE, UiTheme::EDGE);
        // Every kind other than "tax" is drawn as a payout. CrewReply::valid_bank admits just
        // those two kinds, so a third one needs a change in both places.
        const bool tax = Json::get_string(entry, "kind") == "tax";
        const std::string first = std::string(tax ? "TAX +" : "PAYOUT -") +
                                  NumberFormat::integer(CrewScreen::whole(entry, "amount")) + " / " +
                                  Json::get_string(entry, "name");
        CommandUi::fit(canvas, kit, first, {row.x + 14, row.y + 18}, row.w - 28, 13,
                       tax ? Palette::CYAN : Palette::WHITE, false);
        const std::string second = CrewBankTab::utc_time(CrewScreen::whole(entry, "created_at")) + " UTC / " +
                                   Json::get_string(entry, "actor") + " / " +
                                   Json::get_string(entry, "reason");
        CommandUi::fit(canvas, kit, second, {row.x + 14, row.y + 35}, row.w - 28, 11, Palette::MUTED, false);
    }
}
}  // namespace

void CrewBankTab::controls(const PublicCrews& crews, std::vector<CrewScreen::Control>& list) {
    if (!bank_of(crews)) return;
    const std::string role = crews.own_role();
    // A leader gets both the tax and the payout button, an officer the payout alone.
    if (role == "leader") list.push_back({TAX_BUTTON, "SET 8-HOUR TAX", "tax"});
    if (role != "member") list.push_back({PAYOUT_BUTTON, "MAKE A PAYOUT", "payout"});
    // An unconfirmed payout can be retried only by the player who made it. A receipt whose
    // actor_id is another player's leaves the button out, as does having no bank, because of the
    // early return above.
    if (crews.pending_transfer.size() > 0 &&
        Json::get_string(crews.pending_transfer, "actor_id") == crews.own_id())
        list.push_back({RETRY_BUTTON, "RETRY UNCONFIRMED PAYOUT", "retry_transfer"});
}

void CrewBankTab::draw(const DrawKit& kit, const PublicCrews& crews, Canvas& canvas) {
    const Value* bank = bank_of(crews);
    if (!bank) {
        kit.centered(canvas, "Join a crew to access its shared bank and transaction history.", 400, 16,
                     Palette::MUTED);
        return;
    }
    const Value::Array& members = CrewScreen::rows(*bank, "members");
    figures(kit, canvas, *bank);
    contributions(kit, canvas, crews, members);
    history(kit, canvas, CrewScreen::rows(*bank, "log"));
    kit.txt(canvas, "No tax before joining / saved balance only / missed 8-hour periods settle on reconnect",
            {60, 598}, 11, Palette::MUTED);
    char foot[80];
    // The count covers the whole member list, not the visible page, and the page number is shown
    // from 1.
    std::snprintf(foot, sizeof foot, "MEMBERS / %zu / PAGE %d", members.size(), crews.member_page + 1);
    kit.txt(canvas, foot, {60, 630}, 13, Palette::WHITE);
}

std::string CrewBankTab::utc_time(std::int64_t seconds) {
    using namespace std::chrono;
    // Clamping keeps the year at four digits: a negative time shows as 1970-01-01 00:00:00 and a
    // too large one as the last second of 9999.
    const sys_seconds at{std::chrono::seconds{std::clamp<std::int64_t>(seconds, 0, LAST_SHOWN_SECOND)}};
    // Splits the time into a calendar day and the seconds left within it. For 90061, the floor
    // gives day 1 and leaves 3661 seconds, so the text is "1970-01-02 01:01:01".
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char text[32];
    // The casts give each argument the exact type its format expects; chrono's own types cannot go
    // through a variadic call.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}
