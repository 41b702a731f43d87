#!/usr/bin/env python3
"""Tries the economy as a new player would, through the real window: buys a weapon in the
shop, equips it in the inventory, opens it in the hangar, names the fleet, recruits and
deploys a wing pilot who flies a room beside the ship, and renames the fleet; started again,
it finds all of it kept. Every step leaves a screenshot and is checked on the screen or in
the player's files.

usage: desktop_play_economy.py first <window name> <user-data folder> <screenshot folder>
       desktop_play_economy.py second <window name> <user-data folder> <screenshot folder>
The first start expects a profile with 600 shards and equipment level 5 and nothing else.
Prints one line per step and exits 0 when every step held, else 1, naming the step.
"""

import json
import os
import sys
import time

import desktop_play as dp

SHOP_GEAR_TAB = (444, 134)
SHOP_INVENTORY_TAB = (744, 134)
CARBINE_BUY = (629, 377)  # the second gear card: Vector Carbine, 250 shards
INVENTORY_SIDEARM = (250, 402)  # the inventory's first two cards: the sidearm, then the carbine
INVENTORY_CARBINE = (629, 402)
CARBINE_STATUS = (690, 370, 800, 384)  # "EQUIPPED / ACTIVE" on the inventory's carbine card
HANGAR_EQUIPMENT_TAB = (405, 116)
# The carbine's barrel beside the gun of the ship the equipment page previews; the sidearm has
# none, so the box stays dark.
CARBINE_ACCENT = (284, 223, 291, 230)
HANGAR_WING_TAB = (1101, 116)
FLEET_NAME_BUTTON = (259, 179)
FLEET_NAME_SAVE = (639, 412)
VEX_ACTION = (197, 517)
POLICY_BUTTON = (845, 179)
VEX_NAME = (75, 225, 135, 255)  # drawn in the wing colour while Vex is deployed
WING = (140, 255, 169)


def green(c):
    r, g, b = c
    return g > 120 and g - r > 50 and g - b > 30


def wing_flying(screen):
    return len(screen.points(lambda c: dp.near(c, WING, 30), dp.ARENA, 2)) >= 12


def read(folder, name):
    try:
        with open(os.path.join(folder, name)) as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def saved(folder, name, test, seconds=5):
    """True once the player's file passes the test."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        record = read(folder, name)
        if record is not None and test(record):
            return True
        time.sleep(0.1)
    return False


def weapon_is(weapon):
    return lambda profile: profile.get("equipped", {}).get("weapon") == weapon


class Trial:
    def __init__(self, window, folder, shots):
        self.player = dp.Player(window, shots)
        self.folder = folder
        self.failed = None

    def step(self, name, held):
        self.player.screenshot(name)
        print("STEP %s: %s" % (name, "ok" if held else "FAILED"), flush=True)
        if not held and self.failed is None:
            self.failed = name
        return held

    def click(self, point, pause=0.5):
        self.player.click(*point)
        time.sleep(pause)

    def press(self, key, pause=0.6):
        self.player.press(key)
        time.sleep(pause)

    def name_fleet(self, name):
        self.click(FLEET_NAME_BUTTON)
        self.press("ctrl+a", 0.2)
        self.player.xdotool("type", "--window", self.player.window, "--delay", "40", name)
        self.click(FLEET_NAME_SAVE)

    def open_wing_page(self):
        self.press("b")
        self.click(HANGAR_WING_TAB)

    def first(self):
        self.step("home", dp.wait_for(dp.home_shown, 20))
        self.press("c")
        self.click(SHOP_GEAR_TAB)
        self.click(CARBINE_BUY)
        self.step("shop_buys_carbine", saved(self.folder, "vesk-profile.json",
                                             lambda p: weapon_is("carbine")(p) and p.get("wallet") == 350))
        self.click(SHOP_INVENTORY_TAB)
        self.click(INVENTORY_SIDEARM)
        back_to_sidearm = saved(self.folder, "vesk-profile.json", weapon_is("sidearm"))
        self.click(INVENTORY_CARBINE)
        self.step("inventory_equips_carbine",
                  back_to_sidearm and saved(self.folder, "vesk-profile.json", weapon_is("carbine")))
        self.press("Escape")
        self.press("b")
        self.click(HANGAR_EQUIPMENT_TAB)
        accent = dp.Screen().points(lambda c: dp.near(c, dp.CYAN), CARBINE_ACCENT, 1)
        self.step("hangar_shows_carbine", len(accent) >= 8)
        self.click(HANGAR_WING_TAB)
        self.name_fleet("Test Crew")
        self.step("fleet_named", saved(self.folder, "crew.json", lambda c: c.get("name") == "Test Crew"))
        self.click(VEX_ACTION)
        self.step("vex_recruited", saved(self.folder, "crew.json", lambda c: c.get("deployed") == ["vex"]))
        self.click(POLICY_BUTTON)
        self.step("wing_in_every_run", saved(self.folder, "crew.json", lambda c: c.get("all_pve") is True))
        self.press("Escape")
        self.click(dp.HOME_PLAY_CARD)
        self.step("wing_flies", dp.wait_for(dp.run_live, 8) and dp.wait_for(wing_flying, 5))
        self.step("room_with_wing", dp.clear_room(self.player, 75))
        self.press("Escape")
        self.click(dp.SETTINGS_RETURN_HOME)
        dp.wait_for(dp.home_shown, 5)
        self.open_wing_page()
        self.name_fleet("Night Wing!")
        self.step("fleet_renamed", saved(self.folder, "crew.json", lambda c: c.get("name") == "Night Wing"))

    def second(self):
        self.step("home_again", dp.wait_for(dp.home_shown, 20))
        kept = (saved(self.folder, "crew.json",
                      lambda c: c.get("name") == "Night Wing" and c.get("deployed") == ["vex"]) and
                saved(self.folder, "vesk-profile.json", weapon_is("carbine")))
        self.press("i")
        screen = dp.Screen()
        self.step("carbine_still_equipped", kept and len(screen.points(green, CARBINE_STATUS, 1)) > 10)
        self.press("Escape")
        self.open_wing_page()
        self.step("vex_still_deployed", len(dp.Screen().points(green, VEX_NAME, 1)) > 10)
        self.press("Escape")
        dp.wait_for(dp.home_shown, 5)
        self.press("n")  # a new run, not the one left at the first start
        self.step("wing_flies_again", dp.wait_for(dp.run_live, 8) and dp.wait_for(wing_flying, 5))


def main():
    phase, name, folder, shots = sys.argv[1:5]
    window = dp.find_window(name, 20)
    if window is None:
        print("STEP window: FAILED (no window named %r)" % name)
        return 1
    os.makedirs(shots, exist_ok=True)
    trial = Trial(window, folder, shots)
    trial.player.shot_number = 0 if phase == "first" else 50
    getattr(trial, phase)()
    if trial.failed:
        print("economy trial FAILED at %s" % trial.failed)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
