#pragma once
// The crew bank tab of the crew screen: the bank's balance, tax and today's collection, the
// members' contributions and weekly payouts page by page, the latest transactions, and the
// tax, payout and retry buttons for the roles that may use them.

#include <cstdint>
#include <string>
#include <vector>

#include "online/crew_screen.hpp"
#include "platform/canvas.hpp"

class DrawKit;
class PublicCrews;

class CrewBankTab {
public:
    // The latest moment a four-digit year can show: 9999-12-31 23:59:59 UTC.
    static constexpr std::int64_t LAST_SHOWN_SECOND = 253402300799;

    // The bank's buttons, appended in their place in the crew screen's list.
    static void controls(const PublicCrews& crews, std::vector<CrewScreen::Control>& list);
    static void draw(const DrawKit& kit, const PublicCrews& crews, Canvas& canvas);
    // A Unix time as "year-month-day hours:minutes:seconds" in UTC.
    static std::string utc_time(std::int64_t seconds);
};
