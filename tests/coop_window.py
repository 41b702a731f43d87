#!/usr/bin/env python3
"""Plays a same-computer co-op run through the game's real window: Home, CO-OP, SAME-PC
CO-OP, both ships in the arena, each seat moving and firing from one keyboard and the mouse,
the first room cleared by both seats' fire (another co-op run after a lost hull), the next
sector, the shared hull lost there (the guest's ship has no hull of its own, so its death is
the run's) and the results back to Home. Every step leaves a screenshot.

usage: coop_window.py --solo <window name> <screenshot folder>
       coop_window.py <window name> <screenshot folder> <user-data folder>
       coop_window.py --store <run save file>
The first form leaves two solo runs kept beside the game: one stashed in the library of
banked runs by the start of the other, which is the checkpoint. The second plays the co-op
run and writes the shards the co-op runs paid to coop-paid.txt in the screenshot folder: for
each run, the run's shards as its co-op checkpoint (written after every hit and defeat, and
by the jump to the next room) last held them. The third prints what a run save holds:
"active=<0|1> banked=<count>".
Reads the screen and drives keys and the mouse as desktop_play.py does (it reuses its
helpers). Prints one line per step and exits 0 when every step held, else 1.
"""

import math
import os
import struct
import sys
import threading
import time

import desktop_play as play

COOP_BUTTON = (457, 594)  # Home's CO-OP [G]
SAME_PC = (300, 267)  # the co-op menu's SAME-PC CO-OP
MENU_TITLE = (440, 55, 840, 95)  # the duel node's title over its menus
MENU_LINE = (300, 186, 980, 204)  # "Shared hull, XP and rig / ..." of the co-op menu
GUEST_START = (220, 440)  # where the guest's ship enters each room
ORANGE = (255, 152, 98)
ROUND_TAIL = (255, 73, 73)  # the red behind the white head of either seat's rounds
CORNER = (1150, 140)  # the pointer's rest, away from both ships
IJKL = {"up": "i", "left": "j", "down": "k", "right": "l"}


def guest_colour(c):
    return play.near(c, ORANGE, 30)


def around(point, reach):
    x, y = point
    return (max(play.ARENA[0], x - reach), max(play.ARENA[1], y - reach),
            min(play.ARENA[2], x + reach), min(play.ARENA[3], y + reach))


def guest_near(screen, last, reach=60):
    """The guest's ship: the densest orange near where it was last seen. Enemies share its
    orange, so only the reach around that place is read."""
    return play.densest(screen.points(guest_colour, around(last, reach), 2), cell=30)


def host_colour(c):
    """The pale cyan of the host's ship; white text and the cyan crosshairs stay out."""
    r, g, b = c
    return 180 < r < 238 and g > 222 and b > 222 and g - r >= 6


def host_at(screen, guest):
    """The host's ship: the densest of its pale cyan, leaving out the guest's ship (its gun
    is as pale) and the banners."""
    return play.densest([p for p in screen.points(host_colour, play.ARENA, 2)
                         if math.dist(p, guest) > 32 and not play.inside(p, play.BANNER_BAND)])


def coop_menu_shown(screen):
    """The duel node's menu in its co-op family: the title and the shared-hull line."""
    return not play.home_shown(screen) and play.title_pixels(screen, MENU_TITLE, play.white) > 60 and \
        play.title_pixels(screen, MENU_LINE, lambda c: sum(c) > 300) > 20


class Seats:
    """What the test knows of the two ships between grabs."""

    def __init__(self, player, folder, shots):
        self.player = player
        self.guest = GUEST_START
        self.coop_store = os.path.join(folder, "coop-run.save")
        self.shots = shots
        self.paid = {}  # each co-op run's shards by its seed, as its checkpoint last held them
        self.lock = threading.Lock()
        # A kill just before the hull is lost is written between two grabs of the screen, so
        # the checkpoint is read on its own beat the whole co-op play long.
        threading.Thread(target=self.keep_reading, daemon=True).start()

    def keep_reading(self):
        while True:
            self.read_paid()
            time.sleep(0.02)

    def read_paid(self):
        """Reads the co-op checkpoint, written after every hit and every defeat; True when it
        held a run's shards."""
        try:
            saved = run_save(self.coop_store)
        except (OSError, ValueError, IndexError, struct.error):
            return False  # none yet, or replaced while read
        record = checkpoint_of(saved)
        if not isinstance(record, dict):
            return False
        shards, seed = record.get("run_shards"), record.get("run_seed")
        if not isinstance(shards, int) or seed is None:
            return False
        with self.lock:
            self.paid[seed] = shards
        return True

    def paid_runs(self):
        with self.lock:
            return list(self.paid.values())

    def enemies(self, screen, ship):
        """The enemies' bodies, leaving out the guest's ship, which shares their orange."""
        return [p for p in play.enemies_away_from(screen, ship) if math.dist(p, self.guest) > 40]

    def both_shown(self, screen):
        if not play.run_live(screen):
            return False
        guest = guest_near(screen, GUEST_START)
        if not guest or not host_at(screen, guest):
            return False
        self.guest = guest
        return True

    def host_moved(self, keys, axis, sign):
        before = host_at(play.Screen(), self.guest)
        if before is None:
            return False

        def further(screen):
            after = host_at(screen, self.guest)
            return after is not None and (after[axis] - before[axis]) * sign > 15
        return play.hold_until(self.player, keys, further, 3) is not None

    def guest_moved(self, keys, axis, sign):
        before = self.guest

        def further(screen):
            after = guest_near(screen, self.guest)
            if after is None:
                return False
            self.guest = after
            return (after[axis] - before[axis]) * sign > 15
        moved = play.hold_until(self.player, keys, further, 3) is not None
        self.guest = play.settled(lambda s: guest_near(s, self.guest), 3,
                                  same=lambda a, b: math.dist(a, b) <= 3) or self.guest
        return moved

    def host_rounds(self, screen, target):
        """Rounds on the line from the host's ship to the pointer, clear of both ends."""
        ship = host_at(screen, self.guest)
        if not ship:
            return 0
        return rounds_between(screen, ship, target)

    def guest_rounds(self, screen, target):
        return rounds_between(screen, self.guest, target)


def round_tail(c):
    """The red tail both seats' rounds trail; enemies and their rounds have none."""
    return play.near(c, ROUND_TAIL, 25)


def rounds_between(screen, start, end):
    """Points of the segment, clear of both ends, with a round's tail beside them: the rounds
    a seat fires along it."""
    count = 0
    length = math.dist(start, end)
    for step in range(50, int(length) - 20, 3):
        t = step / length
        x, y = round(start[0] + (end[0] - start[0]) * t), round(start[1] + (end[1] - start[1]) * t)
        count += any(round_tail(screen.at(x + dx, y + dy)) for dx in (-3, 0, 3) for dy in (-3, 0, 3))
    return count


def seat_fires(player, name, press, read):
    """Fires one seat until its rounds show on its line, kept in a screenshot of that
    moment; the fire is let go afterwards."""
    press(True)
    try:
        shown = play.until(lambda: read(play.Screen()) >= 3, 3) is not None
        if shown:
            player.screenshot(name)
        return shown
    finally:
        press(False)


# The jump gate's centre and the places its portals may take; once the room is clear the
# host's ship jumps on touching one, so the test keeps it away from all of them.
JUMP_POINTS = [(play.GATE_CENTRE, 120)] + [(place, 80) for place in (
    (124, 380), (124, 205), (330, 174), (640, 174), (950, 174), (1156, 205),
    (1156, 380), (1156, 530), (950, 530), (640, 530), (330, 530), (124, 530))]
DASH_REACH = 140  # a dash carries the ship about this far
WASD = {"up": "w", "left": "a", "down": "s", "right": "d"}
ARROWS = {"up": "Up", "left": "Left", "down": "Down", "right": "Right"}
HUNT_AFTER = 4.0  # seconds without a hostile lost before the host goes after the few left


def unit(vector):
    length = math.hypot(*vector)
    return (0.0, 0.0) if length < 1e-6 else (vector[0] / length, vector[1] / length)


def keys_for(direction, names):
    """The eight-way keys nearest a direction; none for a null one."""
    dx, dy = direction
    length = math.hypot(dx, dy)
    if length < 1e-6:
        return []
    keys = []
    if dx > 0.38 * length:
        keys.append(names["right"])
    if dx < -0.38 * length:
        keys.append(names["left"])
    if dy > 0.38 * length:
        keys.append(names["down"])
    if dy < -0.38 * length:
        keys.append(names["up"])
    return keys


def aim_keys(origin, target):
    """The second seat's IJKL keys that aim nearest to the target (eight ways)."""
    return keys_for((target[0] - origin[0], target[1] - origin[1]), IJKL)


def off_jump_points(ship, direction):
    """The direction bent away from every jump point and wall the ship is near: the closer,
    the harder."""
    dx, dy = direction
    for point, keep in JUMP_POINTS:
        distance = math.dist(ship, point)
        if distance < keep:
            away = unit((ship[0] - point[0], ship[1] - point[1]))
            dx += away[0] * 3 * (1 - distance / keep + 0.3)
            dy += away[1] * 3 * (1 - distance / keep + 0.3)
    margin = 70
    dx += (ship[0] < play.ARENA[0] + margin) - (ship[0] > play.ARENA[2] - margin)
    dy += (ship[1] < play.ARENA[1] + margin) - (ship[1] > play.ARENA[3] - margin)
    return dx, dy


def lands_clear(ship, direction):
    """Whether a dash along the direction ends, and passes, clear of every jump point."""
    dx, dy = unit(direction)
    if not dx and not dy:
        return False
    for step in range(0, DASH_REACH + 1, 20):
        place = (ship[0] + dx * step, ship[1] + dy * step)
        if any(math.dist(place, point) < keep - 20 for point, keep in JUMP_POINTS):
            return False
    return True


def team_fight(seats, seconds):
    """Both seats hold their places near the room's entry and fire at the enemies nearest
    them until the room shows cleared: two guns kill the chasers before most reach the ships,
    where kiting split the pair. The host keeps off the jump gate and its portals (touched
    once the room is clear, one would jump before the clear could be seen), dashes through
    contact only where the dash lands clear of them and, once a few enemies are left and none
    has fallen for a while, flies after the nearest while firing, the guest following it.
    Each seat uses its ability when enemies crowd it. False when the time ran out or the run
    ended."""
    player = seats.player
    player.fire(True)
    end = time.monotonic() + seconds
    last_count, last_loss = None, time.monotonic()
    try:
        while time.monotonic() < end:
            screen = play.Screen()
            if play.room_cleared(screen):
                return True
            if not play.run_live(screen):
                return False
            ship = host_at(screen, seats.guest) or (200, 380)
            enemies = seats.enemies(screen, ship)
            if last_count is None or len(enemies) < last_count:
                last_loss = time.monotonic()
            last_count = len(enemies)
            if not enemies:
                player.hold([])
                play.wait_for(lambda s: play.room_cleared(s) or not play.run_live(s) or seats.enemies(s, ship),
                              max(0.0, end - time.monotonic()))
                last_count, last_loss = None, time.monotonic()
                continue
            target = min(enemies, key=lambda p: math.dist(p, ship))
            player.move_mouse(*target)
            hunting = len(enemies) <= 2 and time.monotonic() - last_loss > HUNT_AFTER
            heading = unit((target[0] - ship[0], target[1] - ship[1])) if hunting else (0.0, 0.0)
            host_keys = keys_for(off_jump_points(ship, heading), WASD)
            guest_keys = []
            if hunting:  # few enemies left, so the guest's orange is told apart from theirs
                seats.guest = guest_near(screen, seats.guest) or seats.guest
                if math.dist(ship, seats.guest) > 110:
                    guest_keys = keys_for((ship[0] - seats.guest[0], ship[1] - seats.guest[1]), ARROWS)
            guest_target = min(enemies, key=lambda p: math.dist(p, seats.guest))
            player.hold(host_keys + guest_keys + aim_keys(seats.guest, guest_target) + ["o"])
            # With no key held the dash goes where the ship faces: toward the pointer.
            dash_way = off_jump_points(ship, heading) if host_keys else (target[0] - ship[0], target[1] - ship[1])
            if math.dist(target, ship) < 90 and lands_clear(ship, dash_way):
                player.press("shift")
            if sum(1 for p in enemies if math.dist(p, ship) < 170) >= 3:
                player.press("q")
            if math.dist(guest_target, seats.guest) < 130:
                player.press("p")
            if os.environ.get("DESKTOP_PLAY_TRACE"):
                print("trace %.1f host=%s guest=%s target=%s enemies=%d hunting=%d keys=%s"
                      % (time.monotonic(), ship, seats.guest, target, len(enemies), hunting, sorted(player.held)),
                      flush=True)
        return False
    finally:
        player.hold([])
        player.fire(False)


def clear_first_room(seats, seconds=150):
    """Clears the first room together; after the shared hull is lost, R starts another co-op
    run and the seats try again while the time lasts."""
    player = seats.player
    end = time.monotonic() + seconds
    attempt = 1
    while True:
        started = time.monotonic()
        if team_fight(seats, end - started):
            print("room cleared on attempt %d in %.0f s" % (attempt, time.monotonic() - started), flush=True)
            return True
        if not play.wait_for(play.results_shown, 5):
            return False
        player.screenshot("hull_lost_attempt_%d" % attempt)
        player.press("r")
        seats.guest = GUEST_START
        if not play.wait_for(seats.both_shown, 5):
            return False
        attempt += 1


def sector_digits(screen):
    """The big sector number's light grey pixels."""
    return screen.points(lambda c: sum(c) > 450, play.SECTOR_NUMBER, 1)


def next_sector(seats):
    """N on the cleared room: the next room shows with the guest back at its entry. The co-op
    checkpoint the jump writes holds all the run paid, the clear's bonus included."""
    before = sector_digits(play.Screen())
    seats.player.press("n")
    seats.guest = GUEST_START
    if not play.wait_for(lambda s: play.run_live(s) and sector_digits(s) != before, 5):
        return False
    return seats.read_paid()


def guest_dies(seats):
    """Nobody fires; the enemies of the new room reach the two ships at its entry and take
    the shared hull: the results show. Every co-op run has ended, so what they paid is
    written down."""
    if not play.wait_for(play.results_shown, 90, interval=0.5):
        return False
    seats.read_paid()
    paid = seats.paid_runs()
    print("co-op runs paid %s shards" % " + ".join(map(str, paid)), flush=True)
    with open(os.path.join(seats.shots, "coop-paid.txt"), "w") as f:
        f.write("%d\n" % sum(paid))
    return True


# == Run saves, read as the game writes them ==
# The 8-byte header, the value's length as a u32 and one value in the game's typed binary
# form: a tag byte and its body, little-endian, lengths and counts as u32.

def run_save(path):
    with open(path, "rb") as f:
        data = f.read()
    length, = struct.unpack_from("<I", data, 8)
    value, end = decode(data, 12)
    if end != 12 + length:
        raise ValueError("%s: %d bytes of value, the frame says %d" % (path, end - 12, length))
    return value


def decode(data, at):
    tag = data[at]
    at += 1
    fixed = {0: (0, None), 1: (1, "<?"), 2: (8, "<q"), 3: (8, "<d"), 5: (16, "<2d"), 6: (32, "<4d"),
             10: (8, "<2f"), 11: (16, "<4f")}
    if tag in fixed:
        size, form = fixed[tag]
        if form is None:
            return None, at
        value = struct.unpack_from(form, data, at)
        return (value[0] if len(value) == 1 else value), at + size
    count, = struct.unpack_from("<I", data, at)
    at += 4
    if tag == 4:
        return data[at:at + count].decode("utf-8"), at + count
    if tag == 7:
        return data[at:at + count], at + count
    if tag == 8:
        items = []
        for _ in range(count):
            item, at = decode(data, at)
            items.append(item)
        return items, at
    if tag == 9:
        record = {}
        for _ in range(count):
            size, = struct.unpack_from("<I", data, at)
            key = data[at + 4:at + 4 + size].decode("utf-8")
            record[key], at = decode(data, at + 4 + size)
        return record, at
    raise ValueError("unknown tag %d" % tag)


def banked(saved):
    """The bank envelope's runs; a store without a library holds the plain checkpoint."""
    return saved.get("banked") or {} if isinstance(saved, dict) and "bank_version" in saved else {}


def checkpoint_of(saved):
    return saved.get("active") if isinstance(saved, dict) and "bank_version" in saved else saved


def store_summary(path):
    """Whether the store holds an active checkpoint, and how many banked runs."""
    saved = run_save(path)
    return bool(checkpoint_of(saved)), len(banked(saved))


# == The two plays ==

def solo_steps(player):
    def keep_run():
        player.press("Escape")
        if not play.wait_for(play.settings_shown, 5):
            return False
        player.click(*play.SETTINGS_RETURN_HOME)
        return play.wait_for(play.home_shown, 5)

    new_run = lambda: (player.press("n"), play.wait_for(play.run_live, 5))[1]
    return [
        ("home", lambda: play.wait_for(play.home_shown, 30)),
        ("solo_run", new_run),
        ("solo_run_kept", keep_run),
        ("second_solo_run_banks_the_first", new_run),
        ("second_solo_run_kept", keep_run),
    ]


def coop_steps(player, folder, shots):
    seats = Seats(player, folder, shots)

    def host_fires():
        ship = host_at(play.Screen(), seats.guest)
        if not ship:
            return False
        target = (ship[0], play.ARENA[1] + 10)  # straight up, the pointer there
        player.move_mouse(*target)
        try:
            return seat_fires(player, "host_rounds", player.fire, lambda s: seats.host_rounds(s, target))
        finally:
            player.move_mouse(*CORNER)

    def guest_fires():
        target = (seats.guest[0], play.ARENA[3] - 10)  # straight down, K held while O fires
        return seat_fires(player, "guest_rounds", lambda on: player.hold(["k", "o"] if on else []),
                          lambda s: seats.guest_rounds(s, target))

    return [
        ("home_again", lambda: play.wait_for(play.home_shown, 10)),
        ("coop_menu", lambda: (player.click(*COOP_BUTTON), play.wait_for(coop_menu_shown, 5))[1]),
        ("same_pc_coop_both_ships", lambda: (player.click(*SAME_PC), player.move_mouse(*CORNER),
                                             play.wait_for(seats.both_shown, 8))[2]),
        # The fire first: in the first seconds no enemy has reached the ships to stop rounds.
        ("first_seat_fires", host_fires),
        ("second_seat_fires", guest_fires),
        ("first_seat_moves", lambda: seats.host_moved(["d"], 0, 1)),
        ("second_seat_moves", lambda: seats.guest_moved(["Right"], 0, 1)),
        ("room_cleared", lambda: clear_first_room(seats)),
        ("next_sector", lambda: next_sector(seats)),
        ("guest_dies", lambda: guest_dies(seats)),
        ("back_home", lambda: (player.press("Escape"), play.wait_for(play.home_shown, 5))[1]),
    ]


def main():
    if sys.argv[1] == "--store":
        active, runs = store_summary(sys.argv[2])
        print("active=%d banked=%d" % (active, runs))
        return 0
    solo = sys.argv[1] == "--solo"
    window_name, shots = sys.argv[-2:] if solo else sys.argv[1:3]
    player = play.player_for(window_name, shots)
    if player is None:
        return 1
    player.shot_number = len([name for name in os.listdir(shots) if name.endswith(".png")])
    player.move_mouse(*CORNER)
    steps = solo_steps(player) if solo else coop_steps(player, sys.argv[3], shots)
    return play.run_steps(player, steps, "COOP_WINDOW")


if __name__ == "__main__":
    sys.exit(main())
