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
SHOP_TITLE = (75, 40, 365, 72)  # white
HANGAR_TITLE = (62, 48, 160, 72)  # "HANGAR", cyan


def green(c):
    r, g, b = c
    return g > 120 and g - r > 50 and g - b > 30


def shop_shown(screen):
    return dp.title_pixels(screen, SHOP_TITLE, dp.white) > 200


def hangar_shown(screen):
    return dp.title_pixels(screen, HANGAR_TITLE, lambda c: dp.near(c, dp.CYAN, 40)) > 40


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

    def click(self, point, answer, seconds=5):
        """Clicks, then waits until the screen shows the answer."""
        self.player.click(*point)
        return dp.wait_for(answer, seconds)

    def press(self, key, answer, seconds=5):
        self.player.press(key)
        return dp.wait_for(answer, seconds)

    def open_tab(self, point):
        """Clicks a page's tab; the tab itself changes look once its page is shown."""
        x, y = point
        return dp.changes_area(lambda: self.player.click(x, y), (x - 50, y - 12, x + 50, y + 12))

    def name_fleet(self, name):
        x, y = FLEET_NAME_SAVE
        if not dp.changes_area(lambda: self.player.click(*FLEET_NAME_BUTTON), (x - 60, y - 12, x + 60, y + 12)):
            return False
        self.player.press("ctrl+a")
        self.player.xdotool("type", "--window", self.player.window, "--delay", "40", name)
        self.player.click(*FLEET_NAME_SAVE)
        return True

    def open_wing_page(self):
        return self.press("b", hangar_shown) and self.open_tab(HANGAR_WING_TAB)

    def first(self):
        self.step("home", dp.wait_for(dp.home_shown, 20))
        self.press("c", shop_shown)
        self.open_tab(SHOP_GEAR_TAB)
        self.player.click(*CARBINE_BUY)
        self.step("shop_buys_carbine", saved(self.folder, "vesk-profile.json",
                                             lambda p: weapon_is("carbine")(p) and p.get("wallet") == 350))
        self.open_tab(SHOP_INVENTORY_TAB)
        self.player.click(*INVENTORY_SIDEARM)
        back_to_sidearm = saved(self.folder, "vesk-profile.json", weapon_is("sidearm"))
        self.player.click(*INVENTORY_CARBINE)
        self.step("inventory_equips_carbine",
                  back_to_sidearm and saved(self.folder, "vesk-profile.json", weapon_is("carbine")))
        self.press("Escape", dp.home_shown)
        self.press("b", hangar_shown)
        self.open_tab(HANGAR_EQUIPMENT_TAB)
        carbine_shown = lambda s: len(s.points(lambda c: dp.near(c, dp.CYAN), CARBINE_ACCENT, 1)) >= 8
        self.step("hangar_shows_carbine", dp.wait_for(carbine_shown, 5))
        self.open_tab(HANGAR_WING_TAB)
        self.step("fleet_named", self.name_fleet("Test Crew") and
                  saved(self.folder, "crew.json", lambda c: c.get("name") == "Test Crew"))
        self.player.click(*VEX_ACTION)
        self.step("vex_recruited", saved(self.folder, "crew.json", lambda c: c.get("deployed") == ["vex"]))
        self.player.click(*POLICY_BUTTON)
        self.step("wing_in_every_run", saved(self.folder, "crew.json", lambda c: c.get("all_pve") is True))
        self.press("Escape", dp.home_shown)
        self.step("wing_flies", self.click(dp.HOME_PLAY_CARD, dp.run_live, 8) and dp.wait_for(wing_flying, 5))
        self.step("room_with_wing", dp.clear_room(self.player, 75))
        self.press("Escape", dp.settings_shown)
        self.click(dp.SETTINGS_RETURN_HOME, dp.home_shown)
        self.step("fleet_renamed", self.open_wing_page() and self.name_fleet("Night Wing!") and
                  saved(self.folder, "crew.json", lambda c: c.get("name") == "Night Wing"))

    def second(self):
        self.step("home_again", dp.wait_for(dp.home_shown, 20))
        kept = (saved(self.folder, "crew.json",
                      lambda c: c.get("name") == "Night Wing" and c.get("deployed") == ["vex"]) and
                saved(self.folder, "vesk-profile.json", weapon_is("carbine")))
        carbine_equipped = lambda s: len(s.points(green, CARBINE_STATUS, 1)) > 10
        self.step("carbine_still_equipped", kept and self.press("i", carbine_equipped))
        self.press("Escape", dp.home_shown)
        vex_deployed = lambda s: len(s.points(green, VEX_NAME, 1)) > 10
        self.step("vex_still_deployed", self.open_wing_page() and dp.wait_for(vex_deployed, 5))
        self.press("Escape", dp.home_shown)
        # A new run, not the one left at the first start.
        self.step("wing_flies_again", self.press("n", dp.run_live, 8) and dp.wait_for(wing_flying, 5))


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
