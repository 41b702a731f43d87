#!/usr/bin/env python3
"""Plays the game through its real window, as a player would: it reads the screen, moves
the mouse, presses keys and clicks, and takes a screenshot of every step.

usage: desktop_play.py <window name> <screenshot folder>
       desktop_play.py --rebind <options file> <action> <key code>
       desktop_play.py --second-start <window name> <screenshot folder>
The second start follows a rebinding of "right" to F and runs the game with the virtual pad
pilot: the rebound key must hold, and the pad must fly the ship.
Needs DISPLAY set to a running X server with the game's window on it, and xwd, xdotool and
import (ImageMagick) on the path. Prints one line per step and exits 0 when every step held,
else 1, naming the step that failed.
"""

import json
import math
import os
import struct
import subprocess
import sys
import time

# Canvas geometry and colours of the game (the window shows the canvas 1:1).
ARENA = (75, 125, 1205, 635)  # inside the arena frame
PLAY_CARD_PROBE = (580, 508)  # inside the home hub's Play card, clear of its text
CYAN = (96, 234, 223)
HUD_TITLE = (70, 14, 165, 36)  # "VESK KORVEX" at the left of the HUD's top bar
UPGRADE_BANK = (1122, 75)  # the saved-upgrades button of a cleared room
HOME_PLAY_CARD = (457, 526)
SETTINGS_RETURN_HOME = (529, 649)  # the settings panel's RETURN HOME button
GATE_CENTRE = (640, 380)  # the jump gate in the middle of the arena
GATE_RING_RADIUS = 43  # its inner ring, dim grey until the room is clear
GATE_LIT = (169, 157, 255)
NEXT_SECTOR_RAIL = (498, 600, 502, 621)  # the cyan rail of the cleared room's NEXT SECTOR button
BANNER_BAND = (340, 580, 940, 626)  # the run's banners ("WAVE 1 / 3"), cyan text like the ship
IDENTITY_TITLE = (950, 458, 1110, 478)  # "PILOT IDENTITY", small text with one-pixel stems
SMALL_WINDOW = (1000, 560)


class Screen:
    """One grab of the X root window, read straight from xwd's output."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
        header_size, = struct.unpack(">I", data[0:4])
        bits_per_pixel, = struct.unpack(">I", data[44:48])
        self.line_bytes, = struct.unpack(">I", data[48:52])
        colormap_entries, = struct.unpack(">I", data[76:80])
        # 32 bits a pixel while the game's window covers the screen; xwd packs 24 once it
        # no longer does (a shrunk window).
        if bits_per_pixel not in (24, 32):
            raise RuntimeError("expected a 24- or 32-bit root window, got %d bits" % bits_per_pixel)
        self.pixel_bytes = bits_per_pixel // 8
        self.pixels = data[header_size + colormap_entries * 12:]

    def at(self, x, y):
        offset = y * self.line_bytes + x * self.pixel_bytes  # stored B, G, R (, unused)
        b, g, r = self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]
        return r, g, b

    def points(self, test, area=ARENA, step=3):
        left, top, right, bottom = area
        return [(x, y) for y in range(top, bottom, step) for x in range(left, right, step) if test(self.at(x, y))]


def near(seen, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, expected))


def enemy_colour(c):
    """The orange of an enemy's outline and core; the jump gate's gold bars (216, 182, 108)
    stay out, else the arena never looks empty."""
    r, g, b = c
    return r > 230 and 110 < g < 170 and b < 130


def ship_colour(c):
    r, g, b = c
    return r < 150 and g > 200 and b > 180


def clusters(points, cell=24, least=4):
    """Centres of the grid cells holding at least `least` points: bodies, not specks."""
    cells = {}
    for x, y in points:
        cells.setdefault((x // cell, y // cell), []).append((x, y))
    return [(sum(x for x, _ in members) // len(members), sum(y for _, y in members) // len(members))
            for members in cells.values() if len(members) >= least]


def densest(points, cell=40):
    """Centre of the densest body: found by the grid cell holding the most points, then taken
    as the middle of the points within a cell's width of it, twice over, so a body lying across
    a grid line reads at the same place whichever side holds a few more of its points."""
    counts = {}
    for x, y in points:
        key = (x // cell, y // cell)
        counts[key] = counts.get(key, 0) + 1
    if not counts:
        return None
    (cx, cy), _ = max(counts.items(), key=lambda item: item[1])
    centre = ((cx + 0.5) * cell, (cy + 0.5) * cell)
    for _ in range(2):
        members = [p for p in points if abs(p[0] - centre[0]) <= cell and abs(p[1] - centre[1]) <= cell]
        centre = (sum(x for x, _ in members) / len(members), sum(y for _, y in members) / len(members))
    return (round(centre[0]), round(centre[1]))


def inside(point, area):
    return area[0] <= point[0] < area[2] and area[1] <= point[1] < area[3]


def ship_at(screen, pointer):
    """Where the ship is: the densest cyan, leaving out the crosshair under the pointer and the
    banners. The walls keep the ship out of the banners' band most of the time."""
    crosshair = (pointer[0] - 24, pointer[1] - 24, pointer[0] + 25, pointer[1] + 25)
    return densest([p for p in screen.points(ship_colour) if not inside(p, crosshair) and not inside(p, BANNER_BAND)])


class Player:
    def __init__(self, window, shots):
        self.window = window
        self.shots = shots
        self.mouse = (640, 360)
        self.held = set()
        self.shot_number = 0

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True)

    def move_mouse(self, x, y):
        self.mouse = (int(x), int(y))
        self.xdotool("mousemove", "--window", self.window, str(self.mouse[0]), str(self.mouse[1]))

    def click(self, x, y):
        self.move_mouse(x, y)
        self.xdotool("click", "1")

    def press(self, key):
        self.xdotool("key", "--window", self.window, key)

    def hold(self, keys):
        for key in self.held - set(keys):
            self.xdotool("keyup", key)
        for key in set(keys) - self.held:
            self.xdotool("keydown", key)
        self.held = set(keys)

    def fire(self, on):
        self.xdotool("mousedown" if on else "mouseup", "1")

    def screenshot(self, name):
        self.shot_number += 1
        path = os.path.join(self.shots, "%02d_%s.png" % (self.shot_number, name))
        subprocess.run(["import", "-window", "root", path], check=True)
        return path


def until(read, seconds, interval=0.1):
    """The first thing `read` finds (anything but None, False or empty) within the time, else None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = read()
        if found:
            return found
        time.sleep(interval)
    return None


def wait_for(test, seconds, interval=0.1):
    return until(lambda: test(Screen()), seconds, interval) is not None


def settled(read, seconds, same=lambda a, b: a == b, interval=0.1):
    """What `read` sees once two grabs in a row agree on it (and it is not empty): the screen
    has finished answering. None when it never holds still in time."""
    end = time.monotonic() + seconds
    last = None
    while time.monotonic() < end:
        value = read(Screen())
        if value and last and same(value, last):
            return value
        last = value
        time.sleep(interval)
    return None


def area_pixels(screen, area, step=2):
    left, top, right, bottom = area
    return tuple(screen.at(x, y) for y in range(top, bottom, step) for x in range(left, right, step))


def changes_area(action, area, seconds=5):
    """Does the action, then waits until the area shows something else and holds still."""
    before = area_pixels(Screen(), area)
    action()
    if not wait_for(lambda s: area_pixels(s, area) != before, seconds):
        return False
    return settled(lambda s: area_pixels(s, area), seconds) is not None


def home_shown(screen):
    return near(screen.at(*PLAY_CARD_PROBE), CYAN)


def run_live(screen):
    """The HUD of a run in play, not dimmed by an overlay: its cyan title in the top bar."""
    return len(screen.points(lambda c: c[0] < 160 and c[1] > 170 and c[2] > 160, HUD_TITLE, 1)) > 60


def room_cleared(screen):
    """A cleared room in play: the jump gate's ring lit violet and the NEXT SECTOR button shown.
    Half the ring is enough, as the ship or a pickup may lie across it."""
    if not run_live(screen):
        return False
    cx, cy = GATE_CENTRE
    ring = [(round(cx + GATE_RING_RADIUS * math.cos(i * math.tau / 48)),
             round(cy + GATE_RING_RADIUS * math.sin(i * math.tau / 48))) for i in range(48)]
    lit = sum(1 for point in ring if near(screen.at(*point), GATE_LIT, 40))
    rail = screen.points(lambda c: c[0] < 130 and c[1] > 100 and c[2] > 100, NEXT_SECTOR_RAIL, 1)
    return lit >= len(ring) // 2 and len(rail) >= 30


def overlay_shown(screen):
    """A run screen over the dimmed arena (results, pause, upgrade choice)."""
    return not run_live(screen) and not home_shown(screen)


def title_pixels(screen, area, test):
    return len(screen.points(test, area, 2))


def white(c):
    return sum(c) > 600


def orange(c):
    r, g, b = c
    return r > 220 and 120 < g < 180 and b < 130


# Each overlay is told apart by its title: "SIGNAL LOST" (orange) on the results,
# "RECONFIGURE YOUR RIG" on the upgrade choice, "SYSTEM PAUSED" on the pause screen.
def results_shown(screen):
    return overlay_shown(screen) and title_pixels(screen, (480, 195, 800, 250), orange) > 40


def upgrade_shown(screen):
    return overlay_shown(screen) and title_pixels(screen, (450, 192, 830, 224), white) > 40


def settings_shown(screen):
    """The settings panel over the run: its "SETTINGS" title at the panel's top left."""
    return title_pixels(screen, (160, 52, 275, 80), white) > 40


def steer(ship, enemies):
    """Keys that carry the ship away from the enemies near it and back from the walls."""
    push_x = push_y = 0.0
    for x, y in enemies:
        dx, dy = ship[0] - x, ship[1] - y
        distance_squared = max(dx * dx + dy * dy, 1)
        if distance_squared < 260 * 260:
            push_x += dx / distance_squared
            push_y += dy / distance_squared
    margin = 110  # the walls push back as hard as an enemy at this distance
    push_x += 1 / margin * ((ship[0] < ARENA[0] + margin) - (ship[0] > ARENA[2] - margin))
    push_y += 1 / margin * ((ship[1] < ARENA[1] + margin) - (ship[1] > ARENA[3] - margin))
    keys = []
    threshold = 0.3 / 260
    if push_x > threshold:
        keys.append("d")
    if push_x < -threshold:
        keys.append("a")
    if push_y > threshold:
        keys.append("s")
    if push_y < -threshold:
        keys.append("w")
    return keys


def enemies_away_from(screen, ship):
    """The enemies' bodies on the screen. The ship's own rounds are orange as well; they never
    form a body far from it."""
    return [p for p in clusters(screen.points(enemy_colour))
            if (p[0] - ship[0]) ** 2 + (p[1] - ship[1]) ** 2 > 45 * 45]


def fight(player, seconds):
    """Fires at the enemy nearest the ship and keeps away from the others until the screen
    shows the room cleared. False when the time ran out or the run ended."""
    player.fire(True)
    end = time.monotonic() + seconds
    try:
        while time.monotonic() < end:
            screen = Screen()
            if room_cleared(screen):
                return True
            if not run_live(screen):
                return False
            ship = ship_at(screen, player.mouse) or (180, 380)
            enemies = enemies_away_from(screen, ship)
            if not enemies:  # between waves: still until the next one shows or the room is clear
                player.hold([])
                wait_for(lambda s: enemies_away_from(s, ship) or room_cleared(s) or not run_live(s),
                         max(0.0, end - time.monotonic()))
                continue
            distance = lambda p: ((p[0] - ship[0]) ** 2 + (p[1] - ship[1]) ** 2) ** 0.5
            target = min(enemies, key=distance)
            player.move_mouse(*target)
            player.hold(steer(ship, enemies))
            if distance(target) < 90:
                player.press("shift")  # dash out of contact
            if sum(1 for p in enemies if distance(p) < 170) >= 3:
                player.press("q")  # the ability pulse
            if os.environ.get("DESKTOP_PLAY_TRACE"):
                print("trace %.1f ship=%s target=%s enemies=%d keys=%s"
                      % (time.monotonic(), ship, target, len(enemies), player.held), flush=True)
        return False
    finally:
        player.hold([])
        player.fire(False)


def clear_room(player, seconds=120):
    """Clears the first room; after a death, R starts another run and the player tries again
    while the time lasts. A room takes about 30 s."""
    end = time.monotonic() + seconds
    attempt = 1
    while True:
        started = time.monotonic()
        if fight(player, end - started):
            print("room cleared on attempt %d in %.0f s" % (attempt, time.monotonic() - started), flush=True)
            return True
        if not wait_for(results_shown, 5):
            return False  # neither cleared nor dead: time ran out
        player.screenshot("died_attempt_%d" % attempt)
        player.press("r")
        if not wait_for(run_live, 5):
            return False
        attempt += 1


def find_window(name, seconds):
    """The id of the first window with that name, or None when none shows in time. (xdotool's
    own --sync would wait forever for a game that never opened its window.)"""
    found = until(lambda: subprocess.run(["xdotool", "search", "--name", name], capture_output=True,
                                         text=True).stdout.split(), seconds, interval=0.2)
    return found[0] if found else None


def rebind(path, action, code):
    """Stores a key for an action in the options file, as a capture on the settings page would."""
    options = {}
    if os.path.exists(path):
        with open(path) as f:
            options = json.load(f)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    options.setdefault("keys", {})[action] = code
    with open(path, "w") as f:
        json.dump(options, f)
    return 0


def ship_at_rest(player, seconds=8):
    """The ship's place once it has stopped gliding: two grabs in a row find it within a few
    pixels (a hit flash hiding its colour counts as not seen)."""
    return settled(lambda s: ship_at(s, player.mouse), seconds, same=lambda a, b: math.dist(a, b) <= 3)


def hold_until(player, keys, test, seconds):
    """Holds the keys until the screen passes the test; how long they were held, or None when
    the test never held."""
    started = time.monotonic()
    player.hold(keys)
    try:
        return time.monotonic() - started if wait_for(test, seconds, interval=0.05) else None
    finally:
        player.hold([])


def ship_moved(player, start, far):
    """A test of the screen: the ship is found at least `far` from `start`, along x when `far`
    is a number of pixels to the right, else in any direction (a (distance,) tuple)."""
    def test(screen):
        place = ship_at(screen, player.mouse)
        if not place:
            return False
        return math.dist(place, start) > far[0] if isinstance(far, tuple) else place[0] - start[0] > far
    return test


def rebound_key_holds(player):
    """F now moves right; D, which it replaced, moves nothing while it is held as long as F
    needed (at least 0.6 s). Each place is read once the ship is at rest, so neither a glide
    nor a crosshair near the ship can be taken for a move."""
    player.move_mouse(1150, 140)  # a corner, away from the ship's way
    start = ship_at_rest(player)
    if not start:
        return False
    f_held = hold_until(player, ["f"], ship_moved(player, start, 40), 3)
    after_f = f_held is not None and ship_at_rest(player)
    print("f: ship from %s to %s" % (start, after_f), flush=True)
    if not after_f:
        return False
    # Only a move to the right would be D's; a knock from an enemy may push the ship up or down.
    d_held = hold_until(player, ["d"], ship_moved(player, after_f, 12), max(f_held, 0.6))
    after_d = ship_at_rest(player)
    print("d: ship from %s to %s" % (after_f, after_d), flush=True)
    return d_held is None and bool(after_d) and abs(after_d[0] - after_f[0]) < 12


def fly_with_pad(player):
    """No key or mouse input: the virtual pad's stick flies the ship to the right (its pilot
    rests until no key has been touched for 4 s, then pushes for 1.5 s)."""
    # A grab can miss the ship (a hit flash, an enemy over it); the next ones find it.
    start = until(lambda: ship_at(Screen(), player.mouse), 3)
    # Under load the pilot's rest and push come late in wall time.
    moved = bool(start) and wait_for(lambda s: run_live(s) and ship_moved(player, start, 60)(s), 20)
    print("pad: ship from %s to %s" % (start, ship_at(Screen(), player.mouse)), flush=True)
    return moved


def player_for(window_name, shots):
    """A player at the named window, or None (after saying so) when no such window shows."""
    window = find_window(window_name, 30)
    if not window:
        print("STEP window: FAILED (no window named %r)" % window_name)
        return None
    return Player(window, shots)


def run_steps(player, steps, result):
    """Runs (name, action) steps in order, a screenshot after each, and stops at the first that
    does not hold. Prints <result>=OK or <result>=FAILED step=<name>; 0 or 1 for the exit."""
    for name, action in steps:
        started = time.monotonic()
        held = action()
        shot = player.screenshot(name)
        print("STEP %s: %s in %.1f s [%s]" % (name, "ok" if held else "FAILED", time.monotonic() - started, shot),
              flush=True)
        if not held:
            print("%s=FAILED step=%s" % (result, name))
            return 1
    print("%s=OK" % result)
    return 0


def main():
    if sys.argv[1] == "--rebind":
        return rebind(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    second_start = sys.argv[1] == "--second-start"
    window_name, shots = sys.argv[-2], sys.argv[-1]
    player = player_for(window_name, shots)
    if not player:
        return 1
    player.move_mouse(640, 360)

    def click_then(point, test, seconds=5):
        return lambda: (player.click(*point), wait_for(test, seconds))[1]

    def key_then(key, test, seconds=5):
        return lambda: (player.press(key), wait_for(test, seconds))[1]

    steps = [
        ("home_hub_again", lambda: wait_for(home_shown, 10)),
        ("play_click_starts_run_again", click_then(HOME_PLAY_CARD, run_live)),
        ("rebound_key_holds_after_restart", lambda: rebound_key_holds(player)),
        ("fly_with_pad", lambda: fly_with_pad(player)),
    ] if second_start else [
        ("home_hub", lambda: wait_for(home_shown, 10)),
        ("play_click_starts_run", click_then(HOME_PLAY_CARD, run_live)),
        ("fly_with_keys", lambda: fly(player)),
        ("clear_room", lambda: clear_room(player)),
        ("open_upgrades", click_then(UPGRADE_BANK, upgrade_shown)),
        ("pick_upgrade", key_then("1", run_live)),
        ("next_sector", lambda: next_sector(player)),
        ("die", lambda: die(player)),
        ("again_key_starts_run", key_then("r", run_live)),
        ("settings_on_escape", key_then("Escape", settings_shown)),
        ("return_home", click_then(SETTINGS_RETURN_HOME, home_shown)),
        ("small_window_keeps_text_whole", lambda: text_whole_in_small_window(player)),
    ]
    return run_steps(player, steps, "DESKTOP_PLAY_RESULT")


def brightness(c):
    return sum(c) // 3


def stroke_columns(screen, area):
    """The canvas columns of the area holding a bright text pixel, with that brightness."""
    left, top, right, bottom = area
    background = brightness(screen.at(left, top))
    columns = {}
    for x in range(left, right):
        peak = max(brightness(screen.at(x, y)) for y in range(top, bottom))
        if peak - background > 60:
            columns[x] = peak - background
    return columns, background


def text_whole_in_small_window(player):
    """Shrinks the window: every stroke of a small title must still show, at least dimmed,
    where it lands in the smaller picture (a picture shrunk by dropping pixels loses some)."""
    full = Screen()
    columns, _ = stroke_columns(full, IDENTITY_TITLE)
    scale = min(SMALL_WINDOW[0] / 1280, SMALL_WINDOW[1] / 720)
    offset_x = (SMALL_WINDOW[0] - 1280 * scale) / 2
    offset_y = (SMALL_WINDOW[1] - 720 * scale) / 2
    left, top = int(IDENTITY_TITLE[0] * scale + offset_x), int(IDENTITY_TITLE[1] * scale + offset_y)
    right, bottom = int(IDENTITY_TITLE[2] * scale + offset_x) + 2, int(IDENTITY_TITLE[3] * scale + offset_y) + 1
    player.xdotool("windowsize", player.window, str(SMALL_WINDOW[0]), str(SMALL_WINDOW[1]))
    # The bare root shows past the shrunk window; then the title's smaller picture settles.
    if not wait_for(lambda s: s.at(1279, 719) == (0, 0, 0), 5):
        print("  the window never shrank")
        return False
    if settled(lambda s: area_pixels(s, (left, top, right, bottom), 1), 5) is None:
        print("  the small title never held still")
        return False
    small = Screen()
    player.screenshot("small_window")
    player.xdotool("windowsize", player.window, "1280", "720")
    if not wait_for(home_shown, 5):
        print("  the window never grew back")
        return False
    background = brightness(small.at(left, top))
    lost = []
    for x, strength in columns.items():
        # The two window columns the canvas column's centre falls between.
        shown = int((x + 0.5) * scale + offset_x - 0.5)
        peak = max(brightness(small.at(sx, y)) for sx in (shown, shown + 1) for y in range(top, bottom))
        if peak - background < strength * 0.3:
            lost.append(x)
    if lost or not columns:
        print("  strokes lost at canvas columns %s of %d" % (lost, len(columns)))
    return bool(columns) and not lost


def fly(player):
    """Flies right and down with the keys for a moment, firing at the pointer: the ship must
    have moved."""
    player.move_mouse(900, 380)
    start = ship_at(Screen(), player.mouse)
    if not start:
        return False
    player.fire(True)
    # Far enough right on its own that the flight passes whatever the turn down adds.
    right = hold_until(player, ["d"], ship_moved(player, start, 50), 3)
    middle = ship_at(Screen(), player.mouse) or start
    down = hold_until(player, ["s"], ship_moved(player, middle, (20,)), 3)
    player.fire(False)
    # Read once it has stopped gliding, so a hit flash on one grab does not hide it.
    end = ship_at_rest(player)
    print("ship flew from %s to %s" % (start, end), flush=True)
    return bool(right is not None and down is not None and run_live(Screen()) and end and math.dist(start, end) > 40)


SECTOR_NUMBER = (105, 180, 160, 218)  # the big sector number in the arena's corner


def next_sector(player):
    """N on a cleared room: play goes on in a room with another number."""
    digits = lambda c: sum(c) > 450  # the number is drawn in a light grey
    before = Screen().points(digits, SECTOR_NUMBER, 1)
    player.press("n")
    return wait_for(lambda s: run_live(s) and s.points(digits, SECTOR_NUMBER, 1) != before, 5)


def die(player):
    """Sits still without firing until the enemies of the new room have taken the hull."""
    return wait_for(results_shown, 60, interval=0.5)


if __name__ == "__main__":
    sys.exit(main())
