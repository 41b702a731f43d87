#!/usr/bin/env python3
"""Plays the game through its real window, as a player would: it reads the screen, moves
the mouse, presses keys and clicks, and takes a screenshot of every step.

usage: desktop_play.py <window name> <screenshot folder>
Needs DISPLAY set to a running X server with the game's window on it, and xwd, xdotool and
import (ImageMagick) on the path. Prints one line per step and exits 0 when every step held,
else 1, naming the step that failed.
"""

import os
import struct
import subprocess
import sys
import time

# Canvas geometry and colours of the game (the window shows the canvas 1:1).
ARENA = (75, 125, 1205, 635)  # inside the arena frame
PLAY_CARD_PROBE = (580, 508)  # inside the home hub's Play card, clear of its text
CYAN = (96, 234, 223)
ARENA_FLOOR = (23, 49, 58)
UPGRADE_BANK = (1122, 75)  # the saved-upgrades button of a cleared room
HOME_PLAY_CARD = (457, 526)


class Screen:
    """One grab of the X root window, read straight from xwd's output."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
        header_size, = struct.unpack(">I", data[0:4])
        self.width, self.height = struct.unpack(">II", data[16:24])
        bits_per_pixel, = struct.unpack(">I", data[44:48])
        self.line_bytes, = struct.unpack(">I", data[48:52])
        colormap_entries, = struct.unpack(">I", data[76:80])
        if bits_per_pixel != 32:
            raise RuntimeError("expected a 32-bit root window, got %d bits" % bits_per_pixel)
        self.pixels = data[header_size + colormap_entries * 12:]

    def at(self, x, y):
        offset = y * self.line_bytes + x * 4  # stored B, G, R, unused
        b, g, r = self.pixels[offset], self.pixels[offset + 1], self.pixels[offset + 2]
        return r, g, b

    def points(self, test, area=ARENA, step=3):
        left, top, right, bottom = area
        return [(x, y) for y in range(top, bottom, step) for x in range(left, right, step) if test(self.at(x, y))]


def near(seen, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, expected))


def enemy_colour(c):
    r, g, b = c
    return r > 200 and 100 < g < 190 and b < 140


def ship_colour(c):
    r, g, b = c
    return r < 150 and g > 200 and b > 180


def densest(points, cell=40):
    """Centre of the grid cell holding the most points."""
    counts = {}
    for x, y in points:
        key = (x // cell, y // cell)
        counts[key] = counts.get(key, 0) + 1
    if not counts:
        return None
    (cx, cy), _ = max(counts.items(), key=lambda item: item[1])
    members = [(x, y) for x, y in points if (x // cell, y // cell) == (cx, cy)]
    return (sum(x for x, _ in members) // len(members), sum(y for _, y in members) // len(members))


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


def wait_for(test, seconds, interval=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if test(Screen()):
            return True
        time.sleep(interval)
    return False


def home_shown(screen):
    return near(screen.at(*PLAY_CARD_PROBE), CYAN)


def arena_shown(screen):
    return near(screen.at(*PLAY_CARD_PROBE), ARENA_FLOOR, 30) or near(screen.at(300, 200), ARENA_FLOOR, 30)


def fight(player, seconds, quiet_seconds):
    """Fires at the enemy nearest the ship and steps away from one that comes too close, until
    no enemy has been seen for quiet_seconds. True when the arena went quiet in time."""
    player.fire(True)
    end = time.monotonic() + seconds
    last_enemy = time.monotonic()
    try:
        while time.monotonic() < end:
            screen = Screen()
            enemies = screen.points(enemy_colour)
            ship = densest([p for p in screen.points(ship_colour)
                            if abs(p[0] - player.mouse[0]) > 24 or abs(p[1] - player.mouse[1]) > 24]) or (180, 380)
            if not enemies:
                player.hold([])
                if time.monotonic() - last_enemy > quiet_seconds:
                    return True
                time.sleep(0.1)
                continue
            last_enemy = time.monotonic()
            target = min(enemies, key=lambda p: (p[0] - ship[0]) ** 2 + (p[1] - ship[1]) ** 2)
            player.move_mouse(*target)
            dx, dy = target[0] - ship[0], target[1] - ship[1]
            keys = []
            if dx * dx + dy * dy < 160 * 160:  # too close: back off, away from the walls
                if dx > 0 and ship[0] > ARENA[0] + 60:
                    keys.append("a")
                if dx < 0 and ship[0] < ARENA[2] - 60:
                    keys.append("d")
                if dy > 0 and ship[1] > ARENA[1] + 60:
                    keys.append("w")
                if dy < 0 and ship[1] < ARENA[3] - 60:
                    keys.append("s")
            player.hold(keys)
            if os.environ.get("DESKTOP_PLAY_TRACE"):
                print("trace ship=%s target=%s enemies=%d keys=%s" % (ship, target, len(enemies), keys), flush=True)
        return False
    finally:
        player.hold([])
        player.fire(False)


def main():
    window_name, shots = sys.argv[1], sys.argv[2]
    found = subprocess.run(["xdotool", "search", "--sync", "--name", window_name], capture_output=True, text=True)
    window = found.stdout.split()[0] if found.stdout.split() else None
    if not window:
        print("STEP window: FAILED (no window named %r)" % window_name)
        return 1
    player = Player(window, shots)
    player.move_mouse(640, 360)

    def step(name, held, detail=""):
        shot = player.screenshot(name)
        print("STEP %s: %s%s  [%s]" % (name, "ok" if held else "FAILED", (" (" + detail + ")") if detail else "", shot),
              flush=True)
        return held

    steps = [
        ("home_hub", lambda: wait_for(home_shown, 10)),
        ("play_click_starts_run", lambda: (player.click(*HOME_PLAY_CARD), wait_for(arena_shown, 5))[1]),
        ("fly_with_keys", lambda: fly(player)),
        ("clear_room", lambda: fight(player, 120, 3.5)),
        ("open_upgrades", lambda: (player.click(*UPGRADE_BANK), time.sleep(0.6), True)[2]),
        ("pick_upgrade", lambda: (player.press("1"), time.sleep(0.6), True)[2]),
        ("next_sector", lambda: (player.press("n"), time.sleep(1.5), wait_for(arena_shown, 5))[2]),
        ("die", lambda: die(player)),
        ("again_key_starts_run", lambda: (player.press("r"), time.sleep(1.0), wait_for(arena_shown, 5))[2]),
        ("pause", lambda: (player.press("Escape"), time.sleep(0.6), True)[2]),
        ("quit_home", lambda: (player.press("q"), wait_for(home_shown, 5))[1]),
    ]
    for name, action in steps:
        if not step(name, action()):
            print("DESKTOP_PLAY_RESULT=FAILED step=%s" % name)
            return 1
    print("DESKTOP_PLAY_RESULT=OK")
    return 0


def fly(player):
    """Flies right and down with the keys for a moment, firing at the pointer."""
    player.move_mouse(900, 380)
    player.fire(True)
    player.hold(["d"])
    time.sleep(0.5)
    player.hold(["s"])
    time.sleep(0.3)
    player.hold([])
    player.fire(False)
    return wait_for(arena_shown, 1)


def die(player):
    """Sits still without firing until the enemies of the new room have taken the hull."""
    return wait_for(lambda s: not arena_shown(s) and not home_shown(s), 90, interval=0.5)


if __name__ == "__main__":
    sys.exit(main())
