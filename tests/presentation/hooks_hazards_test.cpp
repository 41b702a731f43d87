// Hazards and enemy attack warnings at the bottom of the entity layer: the warning and armed
// colours of discs and lines, the ring of a cast, the aim line of the aimed attacks only, and
// the boss's break ring and telegraph marks.

#include "hooks_fixture.hpp"
#include "presentation/hazard_art.hpp"

namespace {

const Color ARMING = Color::hex("ffa558");
const Color ARMED = Color::hex("ff4e92");
const Color CAST_RING = Color::hex("ffe587");
// This colour and BOSS_TELEGRAPH carry their own alpha. near() blends the expected colour over the
// background before comparing, so they can be passed as they are.
const Color AIM_LINE{1.0f, 0.8f, 0.3f, 0.4f};
const Color BOSS_BREAK = Color::hex("b795f0");
const Color BOSS_TELEGRAPH{1.0f, 0.7f, 0.3f, 0.42f};

class HookHazards : public HooksFixture {
protected:
    Picture hazards() {
        Main& g = game();
        return drawn([&](Canvas& canvas) { HazardArt::draw_hazards(canvas, g.world); });
    }
    // A disc has a single place, so both points of the hazard are the same. The delay separates
    // the two looks: above 0 it is still arming, at 0 it is armed.
    static Hazard disk(Vec2 p, double delay) { return {HazardKind::disk, p, p, 40, delay, 0.6, 20}; }
    static Hazard line(Vec2 from, Vec2 to, double delay) {
        return {HazardKind::line, from, to, 10, delay, 0.35, 28};
    }
    // An enemy telegraphing `attack` toward the right.
    Enemy& caster(Vec2 p, const std::string& attack, EnemyKind kind = EnemyKind::gunner) {
        Enemy& enemy = game().spawn_enemy(kind, p);
        enemy.cast = 0.5;
        enemy.attack_name = attack;
        enemy.locked_aim = {1, 0};
        return enemy;
    }
};

TEST_F(HookHazards, DiscsAndLinesWarnThenBrighten) {
    Main& g = quiet_run();
    // One disc and one line of each state, set far enough apart that no sample picks up a
    // neighbour: the discs cover x 260 to 340 and 560 to 640.
    g.world.hazards = {disk({300, 250}, 0.8), disk({600, 250}, 0), line({200, 500}, {500, 500}, 0.8),
                       line({700, 500}, {1000, 500}, 0)};
    const Picture picture = hazards();
    // A fill this faint is close to the bare background, so the tolerance is 6 instead of the
    // default 24.
    EXPECT_TRUE(near(picture, {300, 250}, ARMING.with_alpha(0.1f), 6)) << "faint fill while arming";
    // The radius is 40, so x = 339 lies just inside the outer edge at 340.
    EXPECT_TRUE(near(picture, {339, 250}, ARMING)) << "the ring in the full colour";
    EXPECT_TRUE(near(picture, {600, 250}, ARMED.with_alpha(0.35f), 6)) << "stronger fill once armed";
    EXPECT_TRUE(near(picture, {639, 250}, ARMED));
    EXPECT_TRUE(near(picture, {350, 500}, ARMING)) << "a thin line while arming";
    // The line runs along y = 500. At its armed width it would reach down to 510 and put ink in
    // this strip; the armed line is sampled at 507 for the same reason.
    EXPECT_TRUE(blank(picture, {300, 504, 100, 10})) << "only 2 px wide";
    EXPECT_TRUE(near(picture, {850, 507}, ARMED)) << "twice the radius wide once armed";
    EXPECT_TRUE(blank(picture, {100, 600, 1000, 100}));
}

TEST_F(HookHazards, CastsShowARingAndAimedAttacksALine) {
    Main& g = quiet_run();
    const struct {
        const char* attack;
        bool aimed;
    } cases[] = {{"pounce", true}, {"beam", true}, {"sniper", true}, {"burst", false}};
    for (const auto& c : cases) {
        g.world.enemies.clear();
        const Enemy& enemy = caster({300, 300}, c.attack);
        const Picture picture = hazards();
        // Sampled straight above the enemy, 11 px outside its radius, because the aim line leaves
        // to the right and would cover the ring there.
        EXPECT_TRUE(near(picture, {300, 300 - enemy.radius - 11}, CAST_RING)) << c.attack;
        // Checks both directions: the line must reach 600 px out for an aimed attack and be absent
        // for "burst", which still has its ring.
        EXPECT_EQ(near(picture, {900, 300}, AIM_LINE, 10), c.aimed) << c.attack;
        EXPECT_TRUE(blank(picture, {300, 400, 900, 200})) << c.attack;
    }
    g.world.enemies.clear();
    // The attack name stays "beam", which drew a ring and a line above, so it is the running cast
    // that brings up the warning.
    caster({300, 300}, "beam").cast = 0;
    EXPECT_TRUE(blank(hazards(), {0, 0, 1280, 720})) << "no cast, no warning";
}

TEST_F(HookHazards, ABossShowsItsBreakAndItsTelegraph) {
    Main& g = quiet_run();
    Enemy& boss = g.spawn_enemy(EnemyKind::boss, {400, 350});
    boss.extra.set("boss_transition", 0.5);
    Picture picture = hazards();
    EXPECT_TRUE(near(picture, {400 + boss.radius + 18, 350}, BOSS_BREAK)) << "the break ring";

    boss.extra.set("boss_transition", 0.0);
    boss.cast = 0.8;
    boss.locked_pos = {800, 350};
    boss.attack_name = "bull_charge";
    picture = hazards();
    // The ring is now looked for at the top, between 16 and 20 px outside the radius, since the
    // charge's line passes through the point on the right used before.
    EXPECT_TRUE(blank(picture, {398, 350 - boss.radius - 20, 4, 4})) << "no break ring after the break";
    // The mark is at x = 800, so the line goes on to 1300 and this sample lies 200 px beyond the
    // mark.
    EXPECT_TRUE(near(picture, {1000, 350}, BOSS_TELEGRAPH, 10)) << "a charge's line runs 500 past its mark";

    boss.attack_name = "korvex_ring";
    picture = hazards();
    // Only the attack name has changed since the last picture. The ring is met 46 px to the right
    // of the mark, and the strip at x = 1000, where the charge drew its line, must now be empty.
    EXPECT_GT(distance(picture, {846, 350}, background()), 80) << "other attacks ring their mark";
    EXPECT_TRUE(blank(picture, {790, 340, 20, 20})) << "a ring, not a disc";
    EXPECT_TRUE(blank(picture, {1000, 340, 100, 20})) << "and draw no charge line";
}

}  // namespace
