#!/usr/bin/env python3
"""A UDP proxy that impairs a link the way a poor network does: it forwards datagrams between
one client and a server, dropping some, holding each one back for a delay with jitter (so
datagrams overtake each other), and prints what it did when it is stopped.

usage: udp_impairment.py LISTEN_PORT SERVER_PORT [--loss 0.05] [--delay 0.08] [--jitter 0.02]
"""
import argparse
import heapq
import random
import select
import signal
import socket
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listen_port", type=int)
    parser.add_argument("server_port", type=int)
    parser.add_argument("--loss", type=float, default=0.05)
    parser.add_argument("--delay", type=float, default=0.08)
    parser.add_argument("--jitter", type=float, default=0.02)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    server = ("127.0.0.1", args.server_port)
    outside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    outside.bind(("127.0.0.1", args.listen_port))
    inside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    inside.bind(("127.0.0.1", 0))
    client = None
    pending = []  # (due, order, socket, data, address)
    counts = {"forwarded": 0, "dropped": 0, "reordered": 0}
    last_due = {"up": 0.0, "down": 0.0}
    order = 0
    running = True

    def stop(*_):
        nonlocal running
        running = False

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print(f"UDP_IMPAIRMENT_READY port={args.listen_port}", flush=True)
    while running:
        timeout = max(0.0, pending[0][0] - time.monotonic()) if pending else 0.05
        try:
            ready, _, _ = select.select([outside, inside], [], [], min(timeout, 0.05))
        except InterruptedError:
            continue
        for sock in ready:
            data, address = sock.recvfrom(65536)
            if sock is outside:
                client = address
                way, target, sender = "up", server, inside
            elif client is None:
                continue
            else:
                way, target, sender = "down", client, outside
            if rng.random() < args.loss:
                counts["dropped"] += 1
                continue
            due = time.monotonic() + args.delay + rng.uniform(-args.jitter, args.jitter)
            if due < last_due[way]:
                counts["reordered"] += 1
            last_due[way] = max(last_due[way], due)
            order += 1
            heapq.heappush(pending, (due, order, sender, data, target))
        now = time.monotonic()
        while pending and pending[0][0] <= now:
            _, _, sender, data, target = heapq.heappop(pending)
            sender.sendto(data, target)
            counts["forwarded"] += 1
    print("UDP_IMPAIRMENT " + " ".join(f"{k}={v}" for k, v in counts.items()), flush=True)


if __name__ == "__main__":
    sys.exit(main())
