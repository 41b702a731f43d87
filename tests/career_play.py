#!/usr/bin/env python3
"""Plays the career loop through the real window, as a new player would: a kill in a run
finishes a mission, the mission is claimed on the home hub, Neural Logs are bought and a
pilot point researched and invested in Hull Weave, and the next run starts with the larger
hull. Run again after a restart, it checks that the files beside the game kept it all.

usage: career_play.py --stage <user-data folder>
       career_play.py <window name> <screenshot folder> <user-data folder>
       career_play.py --after-restart <window name> <screenshot folder> <user-data folder>
The stage step edits the files of a first start: 600 shards in the wallet and 29 kills on
the mission counters, so that one kill finishes "Alien hunter" and a claim plus three log
packs pay for the first pilot point. Prints one line per step and exits 0 when every step
held, else 1, naming the step that failed.
"""

import json
import os
import sys

from desktop_play import (HOME_PLAY_CARD, SETTINGS_RETURN_HOME, Screen, changes_area, clear_room, home_shown, near,
                          player_for, run_live, run_steps, settings_shown, settled, wait_for)

STAGED_WALLET = 600
STAGED_KILLS = 29  # one short of "Alien hunter"
READY_LINE = (38, 158, 160, 174)  # "%d REWARDS READY" of the home mission feed
READY_GREEN = (140, 255, 169)
FEED_CLAIM = (232, 200)  # the CLAIM button of the feed's first row
PILOT_PROFILE = (1170, 31)
PILOT_SKILLS = (1105, 660)
BUY_LOGS = (203, 652)
RESEARCH = (494, 652)
INVEST_HULL_WEAVE = (251, 386)
HULL_FIGURE = (672, 54, 724, 70)  # "100 / 100" beside the HUD's hull bar
LOG_PACKS = 3
PAGE_TITLE = (60, 40, 700, 80)  # the profile's and the skills screen's titles
SHARDS_FIGURE = (990, 148, 1100, 172)  # the skills screen's VESK SHARDS
UNALLOCATED_FIGURE = (310, 148, 400, 172)  # the skills screen's UNALLOCATED points
FIGURE_FILE = "skilled-hull-figure.json"  # carried from the first start to the second


def read_json(folder, name):
    with open(os.path.join(folder, name)) as f:
        return json.load(f)


def write_json(folder, name, record):
    with open(os.path.join(folder, name), "w") as f:
        json.dump(record, f)


def stage(folder):
    profile = read_json(folder, "vesk-profile.json")
    profile["wallet"] = STAGED_WALLET
    write_json(folder, "vesk-profile.json", profile)
    hangar = read_json(folder, "hangar.json")
    hangar["counters"]["kills"] = STAGED_KILLS
    write_json(folder, "hangar.json", hangar)
    return 0


def rewards_ready(screen):
    return len(screen.points(lambda c: near(c, READY_GREEN, 40), READY_LINE, 1)) > 20


def hull_figure(screen):
    """The bright pixels of the HUD's hull figure: two runs show the same figure exactly when
    they start with the same hull."""
    return frozenset(screen.points(lambda c: sum(c) > 400, HULL_FIGURE, 1))


def save_figure(shots, figure):
    with open(os.path.join(shots, FIGURE_FILE), "w") as f:
        json.dump(sorted(figure), f)
    return True


def load_figure(shots):
    with open(os.path.join(shots, FIGURE_FILE)) as f:
        return frozenset(tuple(point) for point in json.load(f))


def start_run(player, key_or_point):
    if isinstance(key_or_point, str):
        player.press(key_or_point)
    else:
        player.click(*key_or_point)
    if not wait_for(run_live, 5):
        return None
    return settled(hull_figure, 5)


def run_shows_figure(player, key_or_point, expected):
    """On a slowed machine two grabs can agree on a HUD still coming in, so the run is given
    time to show the expected figure."""
    if start_run(player, key_or_point) is None:
        return False
    return wait_for(lambda screen: hull_figure(screen) == expected, 5)


def leave_run(player):
    player.press("Escape")
    wait_for(settings_shown, 3)
    player.click(*SETTINGS_RETURN_HOME)
    return wait_for(home_shown, 5)


def clicked(player, point, area, what):
    """Clicks, and the figure or title in the area must answer."""
    if changes_area(lambda: player.click(*point), area):
        return True
    print("  %s: the screen did not answer" % what, flush=True)
    return False


def research_first_point(player):
    """Each click waits for the figure it changes: the shards for a log pack, the unallocated
    points for the research and the investment."""
    held = (clicked(player, PILOT_PROFILE, PAGE_TITLE, "pilot profile")
            and clicked(player, PILOT_SKILLS, PAGE_TITLE, "pilot skills")
            and all(clicked(player, BUY_LOGS, SHARDS_FIGURE, "log pack %d" % (n + 1)) for n in range(LOG_PACKS))
            and clicked(player, RESEARCH, UNALLOCATED_FIGURE, "research")
            and clicked(player, INVEST_HULL_WEAVE, UNALLOCATED_FIGURE, "invest"))
    player.screenshot("skills_after_invest")
    if not held:
        return False
    if not changes_area(lambda: player.press("Escape"), PAGE_TITLE):  # to the profile page
        return False
    player.press("Escape")  # home
    return wait_for(home_shown, 5)


def kept_on_disk(folder):
    """What a restart must find in the files: the claim, the wallet after the claim and the
    packs, the bought logs and researched point, and the invested rank."""
    hangar = read_json(folder, "hangar.json")
    career = read_json(folder, "pilot-career.json")
    wallet = read_json(folder, "vesk-profile.json")["wallet"]
    skills = career["skills"]
    held = {
        "claimed hunter": hangar["claimed"]["hunter"] == 1,
        "wallet past the claim and packs": wallet >= STAGED_WALLET + 120 - LOG_PACKS * 200,
        "one pilot point": skills["points"] == 1 and skills["bought_logs"] == LOG_PACKS * 10,
        "hull weave rank 1": skills["ranks"].get("hull_weave") == 1,
    }
    for name, ok in held.items():
        print("  %s: %s" % (name, "kept" if ok else "LOST"), flush=True)
    return all(held.values())


def main():
    if sys.argv[1] == "--stage":
        return stage(sys.argv[2])
    after_restart = sys.argv[1] == "--after-restart"
    window_name, shots, folder = sys.argv[-3:]
    player = player_for(window_name, shots)
    if not player:
        return 1
    player.shot_number = len(os.listdir(shots))
    player.move_mouse(640, 360)
    figures = {}

    def remember(name, figure):
        figures[name] = figure
        return figure is not None

    def claim_on_home():
        # Under every-core load a click right after coming home once went unanswered; the
        # claim is clicked again then, and the log says so.
        for attempt in range(3):
            if not rewards_ready(Screen()):
                return attempt > 0
            if attempt > 0:
                print("  the claim did not answer; clicking again", flush=True)
            player.click(*FEED_CLAIM)
            if wait_for(lambda s: not rewards_ready(s), 5):
                return True
        return False

    if after_restart:
        steps = [
            ("home_after_restart", lambda: wait_for(home_shown, 10)),
            ("claim_skill_and_wallet_kept", lambda: kept_on_disk(folder)),
            ("no_reward_waits_after_restart", lambda: not rewards_ready(Screen())),
            ("run_keeps_skilled_hull", lambda: run_shows_figure(player, HOME_PLAY_CARD, load_figure(shots))),
        ]
    else:
        steps = [
            ("home_hub", lambda: wait_for(home_shown, 10)),
            ("run_starts_with_base_hull", lambda: remember("base", start_run(player, HOME_PLAY_CARD))),
            ("clear_room_finishes_mission", lambda: clear_room(player, 80)),
            ("leave_run", lambda: leave_run(player)),
            ("claim_on_home", claim_on_home),
            ("research_and_invest", lambda: research_first_point(player)),
            ("new_run_with_skill", lambda: remember("skilled", start_run(player, "n"))),
            ("hull_figure_changed", lambda: figures["skilled"] != figures["base"] and save_figure(shots, figures["skilled"])),
            ("leave_skilled_run", lambda: leave_run(player)),
        ]
    return run_steps(player, steps, "CAREER_PLAY_RESULT")


if __name__ == "__main__":
    sys.exit(main())
