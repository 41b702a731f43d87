#!/usr/bin/env python3
"""Plays a same-computer duel through the game's real window: Home, DUEL, SAME-PC DUEL, both
seats moving and firing from one keyboard and the mouse, the match to three, a rematch, and
the chat opened with T and closed with Escape, and back Home through the in-match menu. Every
step leaves a screenshot.

usage: duel_window.py <window name> <screenshot folder>
Reads the screen and drives keys and the mouse as desktop_play.py does (it reuses its
helpers). Prints one line per step and exits 0 when every step held, else 1.
"""

import sys
import time

import desktop_play as play

DUEL_BUTTON = (407, 31)  # Home's DUEL [TAB]
SAME_PC = (300, 267)  # the duel menu's SAME-PC DUEL
LEAVE = (640, 442)  # the in-match menu's LEAVE DUEL
DUEL_ARENA = (72, 142, 1208, 628)
TITLE = (440, 55, 840, 95)  # "VESK KORVEX / DUEL ARENA"
REMATCH_LABEL = (560, 436, 720, 466)
WINNER_TITLE = (300, 255, 980, 300)
COUNTDOWN_DIGIT = (600, 320, 680, 392)
PAUSED_TITLE = (480, 260, 800, 296)  # "DUEL PAUSED"
CHAT_TITLE = (800, 218, 900, 242)  # "DUEL CHAT"
CHAT_FIELD_TEXT = (830, 590, 1070, 608)  # the message field's placeholder, right of the caret
PADS = ((250, 380), (1030, 380))  # Circuit Foundry's impulse pads carry cyan arcs
ORANGE = (255, 152, 98)


def cyan_fighter(c):
    return play.ship_colour(c)


def orange_fighter(c):
    return play.near(c, ORANGE, 30)


def off_pads(points):
    return [p for p in points if all(abs(p[0] - x) > 40 or abs(p[1] - y) > 40 for x, y in PADS)]


def fighter(screen, test):
    return play.densest(off_pads(screen.points(test, DUEL_ARENA)))


def menu_shown(screen):
    return not play.home_shown(screen) and play.title_pixels(screen, TITLE, play.white) > 60


def fight_shown(screen):
    return fighter(screen, cyan_fighter) is not None and fighter(screen, orange_fighter) is not None and \
        play.title_pixels(screen, REMATCH_LABEL, play.white) < 10


def match_over(screen):
    """"CYAN WINS THE MATCH" (or orange) over the dimmed arena, with the REMATCH button."""
    winner = play.title_pixels(screen, WINNER_TITLE, lambda c: cyan_fighter(c) or orange_fighter(c))
    return winner > 150 and play.title_pixels(screen, REMATCH_LABEL, lambda c: sum(c) > 450) > 30


def countdown_shown(screen):
    return not match_over(screen) and len(screen.points(cyan_fighter, COUNTDOWN_DIGIT, 2)) > 30


def paused_shown(screen):
    return play.title_pixels(screen, PAUSED_TITLE, play.white) > 40


def chat_shown(screen):
    return play.title_pixels(screen, CHAT_TITLE, play.white) > 20


def chat_field_empty(screen):
    """The placeholder shows in full: the T that opened the chat was not typed into it."""
    return chat_shown(screen) and play.title_pixels(screen, CHAT_FIELD_TEXT, lambda c: sum(c) > 230) > 40


def chat_closed_and_playing(screen):
    return not chat_shown(screen) and not paused_shown(screen)


def moved(player, keys, test, axis, sign):
    """Holds the keys until the fighter is seen 15 pixels further along the axis."""
    before = fighter(play.Screen(), test)
    if before is None:
        return False

    def further(screen):
        after = fighter(screen, test)
        return after is not None and (after[axis] - before[axis]) * sign > 15
    return play.hold_until(player, keys, further, 3) is not None


def fighting(screen):
    """The round is live: both fighters in the arena and the countdown gone."""
    return fight_shown(screen) and not countdown_shown(screen)


def fight_to_three(player, seconds=150):
    """Both seats fire at each other until a match is over: the first seat aims with the
    mouse at the orange fighter, the second aims left with J and fires with O."""
    end = time.monotonic() + seconds
    player.hold(["j", "o"])
    player.fire(True)
    try:
        while time.monotonic() < end:
            screen = play.Screen()
            if match_over(screen):
                return True
            target = fighter(screen, orange_fighter)
            if target:
                player.move_mouse(*target)
            time.sleep(0.1)
        return False
    finally:
        player.fire(False)
        player.hold([])


def main():
    window_name, shots = sys.argv[1], sys.argv[2]
    player = play.player_for(window_name, shots)
    if player is None:
        return 1
    steps = [
        ("home", lambda: play.wait_for(play.home_shown, 30)),
        ("duel_menu", lambda: (player.click(*DUEL_BUTTON), play.wait_for(menu_shown, 5))[1]),
        ("same_pc_fight", lambda: (player.click(*SAME_PC), play.wait_for(fight_shown, 8))[1]),
        ("first_seat_moves", lambda: play.wait_for(fighting, 6) and moved(player, ["d"], cyan_fighter, 0, 1)),
        ("second_seat_moves", lambda: moved(player, ["Left"], orange_fighter, 0, -1)),
        ("match_to_three", lambda: fight_to_three(player)),
        ("rematch", lambda: (player.press("r"), play.wait_for(countdown_shown, 3))[1]),
        ("chat_opens_empty", lambda: (player.press("t"), play.wait_for(chat_field_empty, 3))[1]),
        ("chat_closes", lambda: (player.press("Escape"), play.wait_for(chat_closed_and_playing, 3))[1]),
        ("in_match_menu", lambda: (player.press("Escape"), play.wait_for(paused_shown, 3))[1]),
        ("back_home", lambda: (player.click(*LEAVE), play.wait_for(play.home_shown, 5))[1]),
    ]
    return play.run_steps(player, steps, "DUEL_WINDOW")

if __name__ == "__main__":
    sys.exit(main())
