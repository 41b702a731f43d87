// The pilot profile page: what the own and a public profile show, and how the leaderboard
// screen around it opens, steps back and hands over to the skills.

#include "presentation/pilot_profile.hpp"

#include <algorithm>
#include <string>

#include "checks/player_input.hpp"
#include "checks/self_check_registry.hpp"
#include "core/component_links.hpp"
#include "core/game_fixture.hpp"
#include "online/leaderboard.hpp"
#include "online/leaderboard_screen.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/public_ship.hpp"
#include "screens_fixture.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
using ProfilePage = GameFixture;
using ProfileDrawing = ScreensFixture;
using Id = LeaderboardScreen::Id;

// A row always starts with the name Kestrel, so a test lists just the keys it is about and the
// rest stay absent.
Value row_with(std::initializer_list<std::pair<const std::string, Value>> entries) {
    Value row(Value::Dictionary{{"name", Value("Kestrel")}});
    for (const auto& [key, value] : entries) row.set(key, value);
    return row;
}

// The reference points into the list passed in, so the tests keep that list in a named variable
// for as long as they read the card. The label must be one that the list holds.
const PilotProfile::Card& card(const std::vector<PilotProfile::Card>& cards, std::string_view label) {
    return *std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.label == label; });
}

using PlayerInput::click;
using PlayerInput::press_escape;
}  // namespace

TEST_F(ProfilePage, TheRowKeysThatFailTheirChecksAreNotCopied) {
    Main& g = game();
    // The four text entries would make up an appearance; the extra glow entry is what must get the
    // whole of it refused, not just the entry itself.
    const Value fifth_key(Value::Dictionary{{"tint", Value("60eadf")},
                                            {"model", Value("runner")},
                                            {"halo", Value("none")},
                                            {"trail", Value("none")},
                                            {"glow", Value(1)}});
    // Mixes good and bad keys in one row, to show that a bad one is dropped by itself while honor
    // and the pilot id still come through.
    g.leaderboard->open_profile(row_with({{"gate_mask", Value(8)},
                                          {"appearance", fifth_key},
                                          {"honor", Value(90)},
                                          {"pilot_id", Value(std::string(32, 'b'))},
                                          {"auth_key", Value(std::string(64, 'c'))}}));
    const Value& shown = g.leaderboard->viewed_profile;
    EXPECT_FALSE(shown.get("gate_mask")) << "a mask the gates cannot hold";
    EXPECT_FALSE(shown.get("appearance")) << "an appearance with a fifth key";
    EXPECT_FALSE(shown.get("auth_key")) << "only the public keys";
    EXPECT_EQ(shown.get("honor")->as_int(), 90);
    EXPECT_EQ(g.leaderboard->viewed_pilot_id, std::string(32, 'b'));
    EXPECT_EQ(g.leaderboard->status, Leaderboard::PUBLIC_PROFILE_STATUS);
    // The appearance was refused above, so the caption must treat this pilot as one who has not
    // sent a ship.
    EXPECT_EQ(PilotProfile::ship_caption(shown), "Player must update + sync pilot");
    // 8 is refused alone but accepted within 15, where the three lower bits are set too, so a
    // plain range check from 0 to 15 would not do. Fractions and numbers held as text are refused
    // as well.
    for (const int mask : {0, 7, 15}) EXPECT_TRUE(GateSeals::valid_completion_mask(Value(mask))) << mask;
    for (const Value& mask : {Value(8), Value(-1), Value(3.5), Value("3")})
        EXPECT_FALSE(GateSeals::valid_completion_mask(mask));
}

TEST_F(ProfilePage, APublicProfileReadsItsRowWithTheDocumentedFallbacks) {
    Main& g = game();
    struct Case {
        const char* label;
        Value rating;
        std::string_view ship;
    };
    // Ratings count from 1 while the ship list counts from 0, so rating 5 is SHIPS[4]. Ratings
    // beyond either end stop at the first or last ship.
    const Case ratings[] = {
        {"rating 0 shows the first ship", Value(0), Hangar::SHIPS.front().name},
        {"rating 5 shows the fifth", Value(5), Hangar::SHIPS[4].name},
        {"rating 9 shows the last", Value(9), Hangar::SHIPS.back().name},
    };
    for (const Case& c : ratings)
        EXPECT_EQ(PilotProfile::ship(*g.hangar, row_with({{"ship_rating", c.rating}})).name, c.ship)
            << c.label;

    // With nothing but a name, level and position fall back to 1, while points and gates say that
    // they await a sync; a zero there would pass for a real result.
    const Value bare = row_with({});
    const std::vector<PilotProfile::Card> cards = PilotProfile::cards(ComponentLinks::pilot_profile(g), bare);
    // A public profile has six cards, against twelve on the own one, since the row is all it can
    // read from.
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(card(cards, "PILOT LEVEL").value, "1");
    EXPECT_EQ(card(cards, "FLEET POSITION").value, "#1");
    EXPECT_EQ(card(cards, "SHIP").value, Hangar::SHIPS.front().name);
    EXPECT_EQ(card(cards, "PILOT POINTS").value, PilotProfile::AWAITING_SYNC);
    EXPECT_EQ(card(cards, "GATES COMPLETED").value, PilotProfile::AWAITING_SYNC);
    EXPECT_EQ(PilotProfile::rank(ComponentLinks::pilot_profile(g), bare), 0);
    EXPECT_EQ(
        PilotProfile::display_name(ComponentLinks::pilot_profile(g), row_with({{"crew_tag", Value("VK")}})),
        "[VK] Kestrel");
    // The honor entry keeps this row from being empty. An empty row stands for the own profile,
    // which would show the player's own name and not the fallback.
    EXPECT_EQ(PilotProfile::display_name(ComponentLinks::pilot_profile(g),
                                         Value(Value::Dictionary{{"honor", Value(1)}})),
              "Pilot");

    const Value wins(
        Value::Dictionary{{"alpha", Value(3)}, {"beta", Value(2)}, {"gamma", Value(1)}, {"delta", Value(4)}});
    // The gates card adds up the wins, 3 + 2 + 1 + 4 = 10, and its lines pair the gates in a fixed
    // order, whatever order the row holds them in.
    const std::vector<PilotProfile::Card> synced = PilotProfile::cards(
        ComponentLinks::pilot_profile(g),
        row_with({{"pilot_points", Value(18)}, {"gate_completions", wins}, {"rank_index", Value(40)}}));
    EXPECT_EQ(card(synced, "PILOT POINTS").value, "18 / 50");
    EXPECT_EQ(card(synced, "GATES COMPLETED").value, "10");
    EXPECT_EQ(card(synced, "GATES COMPLETED").lines,
              (std::vector<std::string>{"ALPHA 3 / BETA 2", "GAMMA 1 / DELTA 4"}));
    // Rank 40 lies past the end and is held at 19, the last index.
    EXPECT_EQ(PilotProfile::rank(ComponentLinks::pilot_profile(g), row_with({{"rank_index", Value(40)}})), 19)
        << "clamped";
}

TEST_F(ProfilePage, TheOwnProfileShowsTheLiveCareerAndTheBadgeRisesWithoutSeals) {
    Main& g = game();
    // These values go straight into the live objects. The own page has to read them from there,
    // because the row it gets is empty.
    g.hangar->counters["kills"] = 321;
    g.hangar->counters["gates"] = 2;
    // One mission with a count of 3 must show as 3: the card adds the claims and does not count
    // the missions.
    g.hangar->claimed["hunter"] = 3;
    g.pilot->stats["honor"] = 77;
    g.pilot->last_rank = 5;
    g.cosmetics->username = "Vera";
    // An empty row is the sign for the own profile in the calls below.
    const Value own(Value::Dictionary{});
    const std::vector<PilotProfile::Card> cards = PilotProfile::cards(ComponentLinks::pilot_profile(g), own);
    ASSERT_EQ(cards.size(), 12u);
    EXPECT_EQ(card(cards, "ALIENS DEFEATED").value, "321");
    EXPECT_EQ(card(cards, "GATES COMPLETED").value, "2");
    EXPECT_EQ(card(cards, "MISSIONS CLAIMED").value, "3");
    EXPECT_EQ(card(cards, "HONOR").value, "77");
    // The points are worked out from the career, so this looks only for the decimal point and not
    // for a fixed number.
    EXPECT_NE(card(cards, "RANK POINTS").value.find('.'), std::string::npos) << "two decimals";
    EXPECT_EQ(PilotProfile::rank(ComponentLinks::pilot_profile(g), own), 5);
    EXPECT_EQ(PilotProfile::display_name(ComponentLinks::pilot_profile(g), own), "Vera");
    EXPECT_EQ(PilotProfile::ship(*g.hangar, own).id, g.hangar->ship);
    EXPECT_EQ(PilotProfile::ship_caption(own), "Your customized ship");
    EXPECT_TRUE(PublicShip::valid(PublicShip::snapshot(*g.cosmetics)));
    // Screen y grows downward, so the smaller y is the higher badge.
    EXPECT_LT(PilotProfile::badge_centre(0).y, PilotProfile::badge_centre(3).y)
        << "seals push the badge down";
}

TEST_F(ProfilePage, HomeOpensTheOwnProfileAndBackStepsThroughTheTabs) {
    Main& g = game();
    const PlayerInput::Links player = player_input_links(g);
    g.state = Screen::menu;
    // Goes through a real click on the home screen, so the button's place and its action are
    // tested along with the page.
    click(player, HomeHub::rect(HomeHub::Id::profile).center());
    ASSERT_EQ(g.state, Screen::leaderboard);
    EXPECT_EQ(g.leaderboard->tab, Leaderboard::PROFILE_TAB);
    EXPECT_EQ(g.leaderboard->status, Leaderboard::OWN_PROFILE_STATUS);
    const std::vector<Rect2> own = g.leaderboard->targets();
    // The order is part of the check: activate takes an index into this list, and back has index
    // 4.
    const std::vector<Rect2> expected = {
        LeaderboardScreen::control(Id::global).rect,  LeaderboardScreen::control(Id::crew_rank).rect,
        LeaderboardScreen::control(Id::formula).rect, LeaderboardScreen::control(Id::profile).rect,
        LeaderboardScreen::control(Id::back).rect,    LeaderboardScreen::control(Id::skills).rect};
    EXPECT_EQ(own, expected);

    click(player, LeaderboardScreen::control(Id::skills).rect.center());
    EXPECT_EQ(g.leaderboard->tab, Leaderboard::SKILLS_TAB);
    // Escape goes one step at a time, from the skills to the profile and only then to the menu.
    press_escape(player);
    EXPECT_EQ(g.leaderboard->tab, Leaderboard::PROFILE_TAB) << "skills back to the profile";
    press_escape(player);
    EXPECT_EQ(g.state, Screen::menu);

    // The second argument marks the profile as opened from the crew screen, which decides where
    // back leads.
    g.leaderboard->open_profile(row_with({}), true);
    EXPECT_EQ(g.leaderboard->targets().back(), LeaderboardScreen::control(Id::refresh).rect);
    // Index 4 is back here too; the public page differs in its last target, which is refresh in
    // place of skills.
    g.leaderboard->activate(4);
    EXPECT_EQ(g.state, Screen::crew) << "a profile from the crew screen goes back there";
    // Leaving must clear the viewed row, or the page would still hold the other pilot's data.
    EXPECT_EQ(g.leaderboard->viewed_profile.size(), 0u);
    g.leaderboard->activate(-1);
    g.leaderboard->activate(99);
    EXPECT_EQ(g.state, Screen::crew) << "indexes outside the targets do nothing";
}

TEST_F(ProfileDrawing, TheOwnProfileShowsTheSealsAboveTheBadge) {
    static constexpr Rect2 ABOVE_BADGE{96, 108, 52, 36};
    // Packed into a pixel word so that it can be measured against the picture; a distance below 60
    // also accepts the blended edges of the ring.
    const std::uint32_t gold = word(Color::hex("f7ce72"));
    const auto gold_pixels = [&](const art_canvas::Picture& picture) {
        int count = 0;
        for (int y = static_cast<int>(ABOVE_BADGE.y); y < ABOVE_BADGE.y + ABOVE_BADGE.h; ++y)
            for (int x = static_cast<int>(ABOVE_BADGE.x); x < ABOVE_BADGE.x + ABOVE_BADGE.w; ++x)
                if (art_canvas::Picture::distance(picture.at(x, y), gold) < 60) ++count;
        return count;
    };
    Main& g = game();
    g.state = Screen::menu;
    click(player_input_links(g), HomeHub::rect(HomeHub::Id::profile).center());
    ASSERT_EQ(g.state, Screen::leaderboard);
    // Zero gold pixels before a win shows that nothing else paints gold in this area, so the later
    // count can only come from the seal.
    EXPECT_EQ(gold_pixels(frame()), 0) << "no completion, no seal";

    // One win at the first gate sets the lowest bit, giving mask 1.
    g.gates->progress[0].wins = 1;
    ASSERT_EQ(g.gates->completion_mask(), 1);
    EXPECT_GT(gold_pixels(frame()), 10) << "alpha's ring above the badge";
}
