#!/usr/bin/env python3
"""Walks the game through its real window with a pad alone, as a new player would: no mouse
and no keyboard. The game runs with "--pad-feed <file>"; this driver appends pad lines to that
file (button presses, stick positions) and reads the screen for the focus ring.

usage: pad_walk.py <window name> <feed file> <screenshot folder>
Walks home (focus moves, a section opened), the shop (pages on the shoulder buttons, an item
equipped), the hangar (pages, a card), the settings panel (pages, a slider changed, back out)
and a run (the first room cleared with the sticks, the level-clear row, the upgrade choice,
the next room, a loss and the results' RUN AGAIN, the settings panel's RETURN HOME). Prints one line per step and exits 0 when
every step held, else 1, naming the step that failed.
"""

import math
import sys
import time

from desktop_play import (BANNER_BAND, CYAN, Screen, clusters, densest, enemy_colour, home_shown, inside, near,
                          player_for, results_shown, room_cleared, run_live, run_steps, settings_shown, settled,
                          ship_colour, steer, title_pixels, upgrade_shown, wait_for, white)

# Pad buttons and axes in the standard order the feed takes.
A, B, Y, START, LB, RB = 0, 1, 3, 6, 9, 10
DPAD = {"up": 11, "down": 12, "left": 13, "right": 14}
MOVE_X, MOVE_Y, AIM_X, AIM_Y = 0, 1, 2, 3

RING = (100, 221, 212)  # the focus ring's accent colour

# Canvas rectangles (x, y, width, height) of the controls the walk focuses.
HOME_PLAY = (322, 497, 270, 58)
HOME_COOP = (322, 567, 270, 54)
HOME_HANGAR = (24, 14, 150, 34)
HOME_SHOP = (794, 14, 138, 34)
SHOP_TABS = [(75 + i * 150, 116, 140, 36) for i in range(5)]  # STYLE ... INVENTORY
HANGAR_TABS = [(65 + i * 232, 96, 218, 40) for i in range(5)]  # SHIPS ... WING PILOTS
RESULT_AGAIN = (490, 452, 300, 60)
RESULT_HOME = (490, 528, 300, 48)
CONTINUE = (490, 590, 300, 40)
EXTRACT = (830, 590, 300, 40)
UPGRADE_BANK = (1034, 48, 176, 54)
SHOP_TITLE = (75, 40, 365, 72)
HANGAR_TITLE = (62, 48, 160, 72)  # "HANGAR", cyan
INVENTORY_THIRD_BUTTON = (852, 390, 315, 26)  # the third card's action button, first page
# The panel's RETURN HOME, drawn smaller by 3 on each side so that ring_on finds the toolkit's
# focus outline, which lies on the button's own edge.
SETTINGS_RETURN_HOME = (423, 632, 212, 34)
MASTER_VOLUME_TRACK = (455, 272, 560, 16)  # the settings panel's first slider


class Pad:
    """The software pad the game plugged in, fed line by line."""

    def __init__(self, feed):
        self.feed = feed

    def send(self, line):
        with open(self.feed, "a") as f:
            f.write(line + "\n")

    def button(self, index, down):
        self.send("button %d %s" % (index, "down" if down else "up"))

    def press(self, index):
        self.button(index, True)
        self.button(index, False)

    def tap(self, index, answer=None, seconds=1.0):
        """Presses and lets go (the game takes the two lines in separate frames), then waits
        until the screen answers: by default the focus ring moves. True when it answered."""
        before = Screen()
        self.press(index)
        changed = answer or (lambda old: lambda s: ring_pixels(s) != ring_pixels(old))
        return wait_for(changed(before), seconds, interval=0.05)

    def stick(self, x_axis, y_axis, vector):
        self.send("axis %d %.3f" % (x_axis, vector[0]))
        self.send("axis %d %.3f" % (y_axis, vector[1]))

    def rest(self):
        for axis in range(4):
            self.send("axis %d 0" % axis)
        for button in (A, B, Y, START, LB, RB):
            self.button(button, False)


def ring_pixels(screen):
    """Where the focus ring's colour shows, on a coarse grid of the whole canvas."""
    return frozenset(screen.points(lambda c: near(c, RING, 30), (0, 0, 1280, 720), 4))


def ring_on(screen, rect):
    """The focus ring lies 3 pixels outside the rectangle: most of its top and bottom edges
    show the accent colour."""
    x, y, w, h = rect
    columns = range(x + 12, x + w - 12, 3)
    hits = sum(1 for cx in columns for cy in (y - 3, y - 2, y + h + 1, y + h + 2) if near(screen.at(cx, cy), RING, 30))
    return hits >= len(columns)  # half of the two edges' four lines


def ring_shows(rect, seconds=2):
    return wait_for(lambda s: ring_on(s, rect), seconds)


def knob_x(screen, track=MASTER_VOLUME_TRACK):
    """Where the slider's white knob sits on its track."""
    x, y, w, h = track
    found = [px for py in range(y, y + h) for px in range(x, x + w) if sum(screen.at(px, py)) > 700]
    return sum(found) / len(found) if found else None


def focus_to(pad, rect, direction, presses=8):
    """Moves the focus one step at a time in a direction until the ring is on the rectangle."""
    for _ in range(presses):
        if ring_on(Screen(), rect):
            return True
        pad.tap(DPAD[direction])
    return ring_shows(rect)


def home_to_play(pad):
    """From HANGAR: right to DUEL, then down through the play header and NORMAL to PLAY."""
    pad.tap(DPAD["right"])
    pad.tap(DPAD["right"])
    return focus_to(pad, HOME_PLAY, "down")


def ship_place(screen):
    return densest([p for p in screen.points(ship_colour) if not inside(p, BANNER_BAND)])


def unit(dx, dy):
    length = math.hypot(dx, dy)
    return (dx / length, dy / length) if length > 0 else (0.0, 0.0)


def stick_for(keys):
    """The move stick's position for the keys the keyboard steering would hold."""
    return unit(("d" in keys) - ("a" in keys), ("s" in keys) - ("w" in keys))


def pad_fight(pad, seconds):
    """Flies with the left stick away from the enemies, aims the right stick at the nearest
    and holds RB (fire) until the room shows cleared. False when the time ran out or the ship
    was lost."""
    pad.button(RB, True)
    end = time.monotonic() + seconds
    try:
        while time.monotonic() < end:
            screen = Screen()
            if room_cleared(screen):
                return True
            if not run_live(screen):
                return False
            ship = ship_place(screen) or (180, 380)
            enemies = [p for p in clusters(screen.points(enemy_colour))
                       if (p[0] - ship[0]) ** 2 + (p[1] - ship[1]) ** 2 > 45 * 45]
            if not enemies:
                pad.stick(MOVE_X, MOVE_Y, (0, 0))
                time.sleep(0.1)
                continue
            target = min(enemies, key=lambda p: math.dist(p, ship))
            pad.stick(AIM_X, AIM_Y, unit(target[0] - ship[0], target[1] - ship[1]))
            pad.stick(MOVE_X, MOVE_Y, stick_for(steer(ship, enemies)))
            if sum(1 for p in enemies if math.dist(p, ship) < 170) >= 3:
                pad.press(LB)  # the ability pulse
        return False
    finally:
        pad.rest()


def clear_first_room(pad, seconds=100):
    """Clears a room; after a loss the results' RUN AGAIN starts another run."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if pad_fight(pad, end - time.monotonic()):
            return True
        if not wait_for(results_shown, 5) or not run_again(pad):
            return False
    return False


def home_bumpers(pad):
    """Off the sections, RB goes to HANGAR; five more reach SHOP."""
    pad.tap(RB)
    if not ring_shows(HOME_HANGAR):
        return False
    for _ in range(5):
        pad.tap(RB)
    return ring_shows(HOME_SHOP)


def shop_walk(pad):
    """RB steps the shop's pages with the focus on each new page's tab."""
    for tab in SHOP_TABS[1:]:
        pad.tap(RB)
        if not ring_shows(tab):
            return False
    return True


def cyan(c):
    return near(c, CYAN, 40)


def gold(c):
    r, g, b = c
    return r > 180 and 120 < g < 200 and b < 120


def equip_third_card(pad):
    """Down to the cards, right to the third one's EQUIP ITEM (gold), then confirm: the button
    leaves gold."""
    for direction in ("down", "down", "down", "right"):
        pad.tap(DPAD[direction])
    if not ring_shows(INVENTORY_THIRD_BUTTON):
        return False
    x, y, w, h = INVENTORY_THIRD_BUTTON
    inner = (x + 10, y + 6, x + w - 10, y + h - 6)
    if title_pixels(Screen(), inner, gold) < 20:
        print("  the third card offers nothing to equip")
        return False
    pad.tap(A)
    return wait_for(lambda s: title_pixels(s, inner, gold) < 5, 2)


def hangar_walk(pad):
    for tab in HANGAR_TABS[1:3]:
        pad.tap(RB)
        if not ring_shows(tab):
            return False
    return True


def settings_walk(pad):
    """The panel opens on Start with its first slider focused; d-pad left turns it down, RB
    and LB step the pages, B closes the panel, and the value holds when it opens again."""
    before = knob_x(Screen())
    knob_moved = lambda old: lambda s: knob_x(s) != knob_x(old)
    for _ in range(10):
        pad.tap(DPAD["left"], answer=knob_moved)
    after = settled(knob_x, 2)
    print("  master volume knob from %s to %s" % (before, after), flush=True)
    if not (before and after and after < before - 10):
        return False
    pad.tap(RB)
    pad.tap(RB)
    pad.tap(LB)
    pad.tap(LB)
    pad.tap(B)
    if not wait_for(lambda s: not settings_shown(s), 2):
        return False
    pad.tap(START)
    if not wait_for(settings_shown, 2):
        return False
    kept = knob_x(Screen())
    pad.tap(B)
    return bool(kept and abs(kept - after) < 3) and wait_for(lambda s: not settings_shown(s), 2)


def level_clear_row(pad):
    """The row opens by itself on NEXT SECTOR; right goes to BANK + SAVE RUN and left back."""
    if not ring_shows(CONTINUE, 3):
        return False
    # The row arms once the pad is at rest: a press before that moves nothing, so press again.
    if not focus_to(pad, EXTRACT, "right", presses=4):
        return False
    pad.tap(DPAD["left"])
    return ring_shows(CONTINUE)


def upgrade_from_row(pad):
    """Up to the saved upgrades, confirm: the upgrade choice; confirm takes the first offer."""
    pad.tap(DPAD["up"])
    if not ring_shows(UPGRADE_BANK):
        return False
    pad.tap(A)
    if not wait_for(upgrade_shown, 3):
        return False
    # The choice arms once the pad is at rest, like the row: confirm until play goes on.
    return any(pad.tap(A, answer=lambda _: run_live, seconds=2) for _ in range(4))


def next_room(pad):
    """Back from the upgrade choice the row is still open on the saved upgrades; down to NEXT
    SECTOR and confirm flies into the next room."""
    if not ring_shows(UPGRADE_BANK):
        return False
    if not focus_to(pad, CONTINUE, "down", presses=4):
        return False
    pad.tap(A)
    return wait_for(lambda s: run_live(s) and not room_cleared(s), 5)


def run_again(pad):
    """On the results: up to RUN AGAIN (the focus may come from the run, or from a stick still
    pushed when the ship was lost), then confirm."""
    if not focus_to(pad, RESULT_AGAIN, "up", presses=2):
        return False
    pad.tap(A)
    return wait_for(run_live, 5)


def die_and_run_again(pad):
    """Left alone, the ship is lost in the new room; on the results down goes to RETURN HOME,
    up back to RUN AGAIN, and confirm there starts another run."""
    if not wait_for(results_shown, 60, interval=0.5):
        return False
    pad.tap(DPAD["down"])
    return ring_shows(RESULT_HOME) and run_again(pad)


def return_home(pad):
    """Start opens the panel over the run on its first slider; down to RETURN HOME and
    confirm."""
    pad.tap(START)
    if not wait_for(settings_shown, 2) or not focus_to(pad, SETTINGS_RETURN_HOME, "down"):
        return False
    pad.tap(A)
    return wait_for(home_shown, 3)


def main():
    window_name, feed, shots = sys.argv[1:4]
    player = player_for(window_name, shots)  # screenshots only: the walk never moves the mouse
    if not player:
        return 1
    pad = Pad(feed)

    def tap_then(button, test, seconds=3):
        return lambda: (pad.tap(button), wait_for(test, seconds))[1]

    steps = [
        ("home_hub", lambda: wait_for(home_shown, 15)),
        ("home_down_focuses_coop", lambda: (pad.tap(DPAD["down"]), ring_shows(HOME_COOP))[1]),
        ("home_bumpers_reach_shop", lambda: home_bumpers(pad)),
        ("shop_opens", tap_then(A, lambda s: title_pixels(s, SHOP_TITLE, white) > 200)),
        ("shop_pages_on_bumpers", lambda: shop_walk(pad)),
        ("inventory_equips_third_card", lambda: equip_third_card(pad)),
        ("back_home_on_shop", lambda: (pad.tap(B), wait_for(home_shown, 3) and ring_shows(HOME_SHOP))[1]),
        ("home_left_reaches_hangar", lambda: focus_to(pad, HOME_HANGAR, "left")),
        ("hangar_opens", tap_then(A, lambda s: title_pixels(s, HANGAR_TITLE, cyan) > 40)),
        ("hangar_pages_on_bumpers", lambda: hangar_walk(pad)),
        ("back_home_on_hangar", lambda: (pad.tap(B), wait_for(home_shown, 3) and ring_shows(HOME_HANGAR))[1]),
        ("settings_on_start", tap_then(START, settings_shown)),
        ("settings_slider_and_pages", lambda: settings_walk(pad)),
        ("home_focus_reaches_play", lambda: home_to_play(pad)),
        ("run_starts", tap_then(A, run_live, 5)),
        ("room_cleared_with_sticks", lambda: clear_first_room(pad)),
        ("level_clear_row", lambda: level_clear_row(pad)),
        ("upgrade_from_row", lambda: upgrade_from_row(pad)),
        ("next_room_from_row", lambda: next_room(pad)),
        ("die_and_run_again", lambda: die_and_run_again(pad)),
        ("return_home", lambda: return_home(pad)),
    ]
    return run_steps(player, steps, "PAD_WALK_RESULT")


if __name__ == "__main__":
    sys.exit(main())
