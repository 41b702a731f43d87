#!/usr/bin/env python3
"""The map of the code's layers, and the check that every include follows it.

A folder may include its own layer and the layers below it, never one above. Library headers
(SDL, ImGui, the JSON library, Boost, curl, OpenSSL, zlib, SQLite, libpq) belong to the engine
layer alone, and so does any engine header that hands one on: the rest of the game sees our own
small interfaces. Each include against the map is printed with its file and line.

Includes that break the map today and are still to be mended are listed in
tools/layering_allowances.txt; the check fails on any other one, and on a listed one that is
gone, so the list only shrinks.

usage: tools/check_layers.py [--root DIR]
"""

import argparse
import pathlib
import re
import sys

# Lowest first. A folder of src/ is in exactly one layer.
LAYERS = [
    ("engine", ["platform"]),
    ("network", ["network"]),
    ("rules", ["world", "enemies", "progression", "sectors"]),
    ("shell", ["core", "presentation", "input", "online", "multiplayer"]),
    ("checks", ["checks"]),
    ("program", ["program"]),  # the entry point: it hands the checks to the game object
]
# The service host is its own program on the engine and network layers.
HOST_FOLDER = "server"
HOST_MAY_INCLUDE = {"platform", "network", "server"}

LIBRARY_HEADER = re.compile(
    r"^(SDL|imgui|nlohmann/|boost/|curl/|openssl/|zlib\.h|sqlite3\.h|libpq-fe\.h|enet/|stb_|zip\.h)")
# The host's storage engines are its own business.
HOST_LIBRARY_HEADERS = {"sqlite3.h", "libpq-fe.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h"}
ALLOWANCES = pathlib.Path("tools/layering_allowances.txt")


def layer_rank():
    return {folder: rank for rank, (_, folders) in enumerate(LAYERS) for folder in folders}


def layer_name(folder):
    return next(name for name, folders in LAYERS if folder in folders)


def includes_of(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1) == "<", match.group(2)


def engine_headers_exposing_libraries(root):
    """Engine headers that include a library header, directly or through another one."""
    headers = {}
    for path in sorted((root / "src/platform").rglob("*.hpp")):
        headers[str(path.relative_to(root / "src"))] = list(includes_of(path))
    exposing = {name for name, incs in headers.items()
                if any(angled and LIBRARY_HEADER.match(target) for _, angled, target in incs)}
    grew = True
    while grew:
        grew = False
        for name, incs in headers.items():
            if name not in exposing and any(t in exposing for _, angled, t in incs if not angled):
                exposing.add(name)
                grew = True
    return exposing


def violations(root):
    ranks = layer_rank()
    exposing = engine_headers_exposing_libraries(root)
    found = []
    for top in ("src", HOST_FOLDER):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            rel = path.relative_to(root)
            folder = rel.parts[1] if top == "src" else HOST_FOLDER
            for number, angled, target in includes_of(path):
                reason = judge(folder, angled, target, ranks, exposing)
                if reason:
                    found.append((f"{rel}: {target}", f"{rel}:{number}", reason))
    return found


def judge(folder, angled, target, ranks, exposing):
    if angled:
        if not LIBRARY_HEADER.match(target) or folder == "platform":
            return None
        if folder == HOST_FOLDER and target in HOST_LIBRARY_HEADERS:
            return None
        return "library header outside the engine layer"
    target_folder = target.split("/", 1)[0]
    if target_folder == "platform" and folder != "platform" and target in exposing:
        return "engine header that hands on a library header"
    if folder == HOST_FOLDER:
        return None if target_folder in HOST_MAY_INCLUDE else f"the host includes the {target_folder} folder"
    if target_folder not in ranks or folder not in ranks:
        return None
    if ranks[target_folder] > ranks[folder]:
        return f"upward: {layer_name(folder)} includes {layer_name(target_folder)}"
    return None


def read_allowances(root):
    path = root / ALLOWANCES
    if not path.exists():
        return set()
    lines = (line.strip() for line in path.read_text().splitlines())
    return {line for line in lines if line and not line.startswith("#")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    root = parser.parse_args().root
    found = violations(root)
    allowed = read_allowances(root)
    keys = {key for key, _, _ in found}
    new = [(where, reason, key) for key, where, reason in found if key not in allowed]
    gone = sorted(allowed - keys)
    for where, reason, key in new:
        print(f"{where}: {reason} ({key.split(': ', 1)[1]})")
    for key in gone:
        print(f"{ALLOWANCES}: '{key}' no longer occurs: remove the line")
    upward = sum(1 for _, _, reason in found if reason.startswith("upward"))
    library = len(found) - upward
    print(f"layering: {upward} upward includes, {library} library headers outside the engine, "
          f"{len(found) - len(new)} of them still allowed; {len(new)} new, {len(gone)} stale")
    return 1 if new or gone else 0


if __name__ == "__main__":
    sys.exit(main())
