#!/usr/bin/env python3
"""Public crews through two real game windows against one service host on loopback, the two
games one after the other on the same display, each in its own game folder:

  Alder publishes its pilot to the leaderboard and sees its own row on the ranking, creates a
  login on the settings panel's Account page and a crew that wants approval;
  Birch creates a login of its own, finds the crew in the directory and applies;
  Alder accepts the application; the host's crew bank is given a balance; Alder pays Birch out
  of it while the host's reply is lost on the way back, so the payout stays unconfirmed; Alder
  restarts, and RETRY UNCONFIRMED PAYOUT settles it: the host holds one payout, once;
  Birch starts again and its wallet has grown by that payout, once.

Alder reaches the host through a relay in this script that can swallow the host's replies;
Birch talks to the host directly. Every step waits for what the screen shows or for what the
host holds, and leaves a screenshot.

usage: crews_window.py <alder folder> <birch folder> <host port> <host SQLite file> <screenshot folder>
VESK_CA_BUNDLE names the certificate the games trust. Prints one line per step and exits 0
when every step held, else 1.
"""

import glob
import json
import os
import socket
import sqlite3
import subprocess
import sys
import threading

import desktop_play as play

# The home hub, the leaderboard and the settings panel.
HOME_CREW = (561, 31)
HOME_PROFILE = (1171, 31)
PILOT_RANKING = (185, 236)
JOIN_LEADERBOARD = (955, 109, 245, 38)
OWN_ROW_EDGE = ((61, 313), (1219, 313))  # the lit plate of the pilot's own ranking row
OWN_ROW_LIT = (78, 167, 163)
ACCOUNT_TAB = (914, 106)
YOUR_ACCOUNT = (178, 152, 310, 168)
CREATE_LOGIN_MODE = (474, 220)
SIGNUP_FIELDS = ((590, 313), (590, 386), (590, 459))  # username, password, recovery email
SIGNUP_BUTTON = (336, 508)
SIGNUP_LABEL = (190, 500, 480, 516)  # "CREATE LOGIN + SEND RECOVERY EMAIL"
LOGOUT_LABEL = (194, 212, 400, 228)  # "LOG OUT / SWITCH ACCOUNT"
MODE_LABELS = (430, 212, 520, 228)  # where "CREATE LOGIN" stood, empty once signed in
SETTINGS_DONE = (867, 649)

# The crew screen's controls (their rects; a click lands in the middle).
DIRECTORY_TAB = (60, 110, 250, 36)
MY_CREW_TAB = (325, 110, 250, 36)
BANK_TAB = (590, 110, 250, 36)
FIRST_ACTION = (860, 110, 175, 36)  # SEARCH CREWS, or APPLICATIONS in a crew
SECOND_ACTION = (1045, 110, 175, 36)  # CREATE CREW, or LEAVE CREW in a crew
WIDE_ACTION = (860, 154, 360, 30)  # WITHDRAW APPLICATION
SIGN_IN_BUTTON = (275, 642, 240, 42)
CREW_HEADING = (60, 168, 400, 190)  # "[TAG] Name / ROLE", in cyan
FIRST_CARD_TITLE = (78, 210, 330, 228)
FIRST_CARD_APPLY = (485, 284, 135, 32)
FIRST_REVIEW = (580, 260, 160, 36)  # REVIEW APPLICATION on the first application row
BALANCE_TAIL = (100, 192, 330, 216)  # the bank figure past its first digit
PAYOUT_BUTTON = (940, 196, 280, 30)
RETRY_BUTTON = (940, 232, 280, 30)
HISTORY_LINES = ((654, 305, 1000, 318), (654, 351, 1000, 364))  # the first two log rows' first lines
HOME_SHARDS = (880, 70, 1260, 86)  # "250 VESK SHARDS" in the home's status bar

# The crew forms: each a dialog with CONFIRM at x 585 and its own height.
CREATE_CONFIRM_Y = 514
MANAGE_CONFIRM_Y = 412
PAYOUT_CONFIRM_Y = 528
CREATE_FIELDS = ((640, 290), (640, 358), (640, 426))  # name, tag, introduction
PAYOUT_RECIPIENTS = (640, 250)
SECOND_RECIPIENT = (640, 327)
SECOND_RECIPIENT_TEXT = (422, 320, 710, 334)
PAYOUT_FIELDS = ((640, 318), (640, 386))  # amount, reason

CREW_NAME, CREW_TAG = "Alder Wing", "ALDW"
LEADER, RECRUIT = ("alder_lead", "alderpass1", "alder@example.test"), ("birch_wing", "birchpass1", "birch@example.test")
SEEDED_BALANCE = 5000
PAYOUT = 1200
PAID_ONCE = (SEEDED_BALANCE - PAYOUT, 1, 1, PAYOUT)
STARTING_WALLET = 250  # both profiles start with it


def middle(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def bright(c):
    return sum(c) > 450


def cyan_text(c):
    return c[0] < 160 and c[1] > 170 and c[2] > 170


def button_shown(screen, rect):
    """The teal rail at the left of a crew or leaderboard button."""
    r, g, b = screen.at(rect[0] + 9, rect[1] + rect[3] // 2)
    return g > 70 and g - r > 30 and b > 60


def text_in(screen, area, least=20, test=bright):
    return play.title_pixels(screen, area, test) >= least


def dialog_shown(screen, confirm_y):
    """A crew form: its CONFIRM and Cancel labels where that form puts them."""
    return text_in(screen, (552, confirm_y - 7, 618, confirm_y + 7), 15) and \
        text_in(screen, (672, confirm_y - 7, 716, confirm_y + 7), 8)


class ReplyGate:
    """A byte relay on loopback between a game and the host. While `swallowing`, a reply the
    host sends is dropped and its connection closed, as when a network fails after the
    request has arrived."""

    def __init__(self, host_port):
        self.host_port = host_port
        self.swallowing = False
        self.swallowed = 0
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            game, _ = self.listener.accept()
            try:
                host = socket.create_connection(("127.0.0.1", self.host_port))
            except OSError:
                game.close()
                continue
            threading.Thread(target=self.pump, args=(game, host, False), daemon=True).start()
            threading.Thread(target=self.pump, args=(host, game, True), daemon=True).start()

    def pump(self, source, target, replies):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if replies and self.swallowing:
                    self.swallowed += 1
                    break
                target.sendall(data)
        except OSError:
            pass
        for end in (source, target):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class Host:
    """Reads, and for the bank's balance writes, the host's SQLite file."""

    def __init__(self, path):
        self.path = path

    def rows(self, query, *values):
        with sqlite3.connect(self.path, timeout=10) as db:
            return db.execute(query, values).fetchall()

    def one(self, query, *values):
        found = self.rows(query, *values)
        return found[0][0] if found else None

    def member_role(self, username):
        return self.one("SELECT m.role FROM crew_members m JOIN crews c ON c.crew_id = m.crew_id"
                        " WHERE m.name = ? AND c.tag = ?", username, CREW_TAG)

    def bank(self):
        """(crew balance, payouts made, payouts in the bank's log, the recruit's bank wallet)."""
        return (self.one("SELECT balance FROM crews WHERE tag = ?", CREW_TAG),
                self.one("SELECT COUNT(*) FROM crew_payouts"),
                self.one("SELECT COUNT(*) FROM crew_bank_log WHERE kind = 'payout'"),
                self.one("SELECT w.total FROM crew_wallets w JOIN accounts a ON a.account_id = w.member_id"
                         " WHERE a.username = ?", RECRUIT[0]))


class Game:
    """One game process in its folder with its window and a player at it."""

    def __init__(self, folder, site, shots, name):
        self.folder, self.shots, self.name = folder, shots, name
        environment = dict(os.environ, VESK_SITE=site, SDL_AUDIODRIVER="dummy")
        self.log = open(os.path.join(shots, "%s.log" % name), "a")
        self.process = subprocess.Popen([os.path.join(folder, "vesk")], cwd=folder, env=environment,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        window = play.until(lambda: self.window_of(self.process.pid), 30, interval=0.2)
        self.player = play.Player(window, shots) if window else None

    @staticmethod
    def window_of(pid):
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", "Vesk Korvex"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def click_then(self, point, test, seconds=10):
        self.player.click(*point)
        return play.wait_for(test, seconds)

    def click_until(self, point, test, seconds=10):
        """Clicks again while the screen has not answered, as when the game is still checking
        its build with the host and turns the click away."""
        return play.until(lambda: self.click_then(point, test, 2), seconds, interval=0) is not None

    def receipt_kept(self):
        """The unconfirmed payout's receipt beside the profile."""
        return bool(glob.glob(os.path.join(self.folder, "user-data", "*.crew-bank-transfer.json")))

    def type_into(self, point, text):
        self.player.click(*point)
        self.player.xdotool("type", "--window", self.player.window, "--delay", "40", text)

    def stop(self):
        """A close request: the game saves and quits."""
        self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        return True


def on_home(screen):
    return play.home_shown(screen)


def shards_width(screen):
    """How wide the home's shard count is drawn: it grows with the number's digits."""
    xs = [x for x, _ in screen.points(cyan_text, HOME_SHARDS, 1)]
    return max(xs) - min(xs) if xs else 0


def own_row_shown(screen):
    return button_shown(screen, JOIN_LEADERBOARD) and \
        all(play.near(screen.at(*point), OWN_ROW_LIT, 45) for point in OWN_ROW_EDGE)


def crew_screen(screen):
    return button_shown(screen, DIRECTORY_TAB) and button_shown(screen, BANK_TAB)


def signed_out_crews(screen):
    return crew_screen(screen) and button_shown(screen, SIGN_IN_BUTTON)


def account_page(screen):
    return play.settings_shown(screen) and text_in(screen, YOUR_ACCOUNT)


def signup_mode(screen):
    return account_page(screen) and text_in(screen, SIGNUP_LABEL, 40)


def signed_in_page(screen):
    return account_page(screen) and text_in(screen, LOGOUT_LABEL, 40) and not text_in(screen, MODE_LABELS, 5)


def directory_signed_in(screen):
    return crew_screen(screen) and not button_shown(screen, SIGN_IN_BUTTON) and \
        button_shown(screen, SECOND_ACTION)


def in_crew(screen):
    """My crew: the cyan crew heading and the crew's own actions."""
    return crew_screen(screen) and text_in(screen, CREW_HEADING, 60, cyan_text) and \
        button_shown(screen, FIRST_ACTION) and button_shown(screen, SECOND_ACTION)


def sign_up(game, account):
    """From the crew screen to the Account page, a new login, and back to the crew screen."""
    steps = [
        ("sign_in_button", lambda: game.click_then(middle(SIGN_IN_BUTTON), play.settings_shown)),
        ("account_page", lambda: game.click_then(ACCOUNT_TAB, account_page)),
        ("create_login_mode", lambda: game.click_then(CREATE_LOGIN_MODE, signup_mode)),
    ]
    for name, action in steps:
        if not action():
            print("  %s did not show" % name)
            return False
    for point, text in zip(SIGNUP_FIELDS, account):
        game.type_into(point, text)
    if not game.click_then(SIGNUP_BUTTON, signed_in_page, 20):
        print("  the Account page never showed the sign-in")
        return False
    return game.click_then(SETTINGS_DONE, directory_signed_in)


def host_holds(host, read, expected, seconds=15):
    found = play.until(lambda: read() == expected, seconds, interval=0.2)
    if not found:
        print("  the host holds %r, not %r" % (read(), expected))
    return bool(found)


def leader_first_run(game, host, seen):
    def home_with_wallet():
        # The width the starting wallet is drawn at, for Birch's paid wallet later.
        seen["starting_wallet_width"] = play.wait_for(on_home, 30) and play.settled(shards_width, 5)
        return bool(seen["starting_wallet_width"])

    def create_crew():
        if not game.click_then(middle(SECOND_ACTION), lambda s: dialog_shown(s, CREATE_CONFIRM_Y)):
            return False
        for point, text in zip(CREATE_FIELDS, (CREW_NAME, CREW_TAG, "Loopback wing")):
            game.type_into(point, text)
        return game.click_then((585, CREATE_CONFIRM_Y), in_crew) and \
            host_holds(host, lambda: host.member_role(LEADER[0]), "leader")

    return [
        ("alder_home", home_with_wallet),
        ("alder_profile", lambda: game.click_then(HOME_PROFILE, lambda s: not on_home(s))),
        ("alder_ranking", lambda: game.click_until(PILOT_RANKING, lambda s: button_shown(s, JOIN_LEADERBOARD))),
        ("alder_joins_leaderboard", lambda: game.click_then(middle(JOIN_LEADERBOARD), own_row_shown) and
         host_holds(host, lambda: host.one("SELECT name FROM pilots"), "Alder")),
        ("alder_back_home", lambda: game.click_then((160, 663), on_home)),
        ("alder_crews_signed_out", lambda: game.click_then(HOME_CREW, signed_out_crews)),
        ("alder_signs_up", lambda: sign_up(game, LEADER) and
         host_holds(host, lambda: host.one("SELECT COUNT(*) FROM accounts WHERE username = ?", LEADER[0]), 1)),
        ("alder_creates_crew", create_crew),
        ("alder_closes", game.stop),
    ]


def recruit_run(game, host):
    def card_shown(screen):
        return crew_screen(screen) and text_in(screen, FIRST_CARD_TITLE, 30, cyan_text)

    def applied(screen):
        return button_shown(screen, WIDE_ACTION)

    return [
        ("birch_home", lambda: play.wait_for(on_home, 30)),
        ("birch_finds_crew", lambda: game.click_then(HOME_CREW, lambda s: signed_out_crews(s) and card_shown(s))),
        ("birch_signs_up", lambda: sign_up(game, RECRUIT) and
         play.wait_for(lambda s: button_shown(s, FIRST_CARD_APPLY), 10)),
        ("birch_applies", lambda: game.click_then(middle(FIRST_CARD_APPLY), applied) and
         host_holds(host, lambda: host.one("SELECT name FROM crew_applications"), RECRUIT[0])),
        ("birch_closes", game.stop),
    ]


def open_my_crew(game):
    return game.click_then(HOME_CREW, crew_screen) and game.click_then(middle(MY_CREW_TAB), in_crew)


def leader_accepts_and_pays(game, host, gate):
    def accept():
        if not game.click_then(middle(FIRST_ACTION), lambda s: button_shown(s, FIRST_REVIEW)):
            return False
        if not game.click_then(middle(FIRST_REVIEW), lambda s: dialog_shown(s, MANAGE_CONFIRM_Y)):
            return False
        return game.click_then((585, MANAGE_CONFIRM_Y), lambda s: not button_shown(s, FIRST_REVIEW)) and \
            host_holds(host, lambda: host.member_role(RECRUIT[0]), "member")

    def seeded_bank():
        # No 8-hour tax period can close in a test, so the balance is set on the host.
        with sqlite3.connect(host.path, timeout=10) as db:
            db.execute("UPDATE crews SET balance = ? WHERE tag = ?", (SEEDED_BALANCE, CREW_TAG))
        return game.click_then(middle(BANK_TAB), lambda s: text_in(s, BALANCE_TAIL, 10) and
                               button_shown(s, PAYOUT_BUTTON))

    def unconfirmed_payout():
        if not game.click_then(middle(PAYOUT_BUTTON), lambda s: dialog_shown(s, PAYOUT_CONFIRM_Y)):
            return False
        if not game.click_then(PAYOUT_RECIPIENTS, lambda s: text_in(s, SECOND_RECIPIENT_TEXT, 30)):
            return False
        if not game.click_then(SECOND_RECIPIENT, lambda s: not text_in(s, SECOND_RECIPIENT_TEXT, 30)):
            return False
        game.type_into(PAYOUT_FIELDS[0], str(PAYOUT))
        game.type_into(PAYOUT_FIELDS[1], "Loopback payout")
        gate.swallowing = True
        try:
            # The host pays; its reply never reaches the game, which keeps the receipt.
            sent = game.click_then((585, PAYOUT_CONFIRM_Y), lambda s: not dialog_shown(s, PAYOUT_CONFIRM_Y))
            return sent and host_holds(host, host.bank, PAID_ONCE) and \
                play.wait_for(lambda s: button_shown(s, RETRY_BUTTON), 40)
        finally:
            gate.swallowing = False
            print("  host replies swallowed: %d" % gate.swallowed)

    return [
        ("alder_home_again", lambda: play.wait_for(on_home, 30)),
        ("alder_my_crew", lambda: open_my_crew(game)),
        ("alder_accepts_birch", accept),
        ("alder_bank_seeded", seeded_bank),
        ("alder_payout_unconfirmed", unconfirmed_payout),
        ("alder_closes_with_receipt", lambda: game.stop() and game.receipt_kept()),
    ]


def leader_retries(game, host):
    def retried():
        if not game.click_then(middle(RETRY_BUTTON), lambda s: not button_shown(s, RETRY_BUTTON)):
            return False
        receipt_gone = not game.receipt_kept()
        one_payout_row = play.wait_for(lambda s: text_in(s, HISTORY_LINES[0]) and
                                       not text_in(s, HISTORY_LINES[1], 5), 10)
        return receipt_gone and one_payout_row and host_holds(host, host.bank, PAID_ONCE)

    return [
        ("alder_home_after_restart", lambda: play.wait_for(on_home, 30)),
        ("alder_my_crew_after_restart", lambda: open_my_crew(game)),
        ("alder_retry_shown", lambda: game.click_then(middle(BANK_TAB), lambda s: button_shown(s, RETRY_BUTTON))),
        ("alder_retry_paid_once", retried),
        ("alder_closes_last", game.stop),
    ]


def recruit_paid(game, seen):
    """Birch starts again: the crew bank's wallet reaches its profile, once."""
    def wallet_saved():
        with open(os.path.join(game.folder, "user-data", "vesk-profile.json")) as f:
            wallet = json.load(f).get("wallet")
        if wallet != STARTING_WALLET + PAYOUT:
            print("  the profile's wallet is %r" % wallet)
        return wallet == STARTING_WALLET + PAYOUT

    return [
        ("birch_home_again", lambda: play.wait_for(on_home, 30)),
        ("birch_wallet_paid", lambda: play.wait_for(lambda s: on_home(s) and
                                                     shards_width(s) > seen["starting_wallet_width"] + 6, 40)),
        ("birch_closes_paid", lambda: game.stop() and wallet_saved()),
    ]


def main():
    alder, birch, host_port, database, shots = sys.argv[1:6]
    host = Host(database)
    gate = ReplyGate(int(host_port))
    through_gate = "https://127.0.0.1:%d" % gate.port
    direct = "https://127.0.0.1:%s" % host_port
    seen = {}  # what one run shows that a later one compares with
    runs = [
        (alder, through_gate, "alder", lambda game: leader_first_run(game, host, seen)),
        (birch, direct, "birch", lambda game: recruit_run(game, host)),
        (alder, through_gate, "alder", lambda game: leader_accepts_and_pays(game, host, gate)),
        (alder, through_gate, "alder", lambda game: leader_retries(game, host)),
        (birch, direct, "birch", lambda game: recruit_paid(game, seen)),
    ]
    shot_number = 0
    for folder, site, name, steps_of in runs:
        game = Game(folder, site, shots, name)
        if not game.player:
            print("STEP %s_window: FAILED (no window)" % name)
            game.stop()
            return 1
        game.player.shot_number = shot_number
        result = play.run_steps(game.player, steps_of(game), "CREWS_WINDOW_PART")
        shot_number = game.player.shot_number
        if result != 0:
            game.stop()
            print("CREWS_WINDOW=FAILED")
            return 1
    print("CREWS_WINDOW=OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
