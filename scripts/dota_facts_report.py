#!/usr/bin/env python3
"""Facts a DotA player reads, checked over a folder of real games.

Runs `vantor-cli info --json` over every replay in a folder the way a new user does (the tables
that ship, no options) and prints one row per check: how many cases are wrong out of how many.

  scripts/dota_facts_report.py build/release/src/vantor-cli ../shared/testdata/replays/platform

An "active" player has a hero, 30 APM or more and stayed 10 minutes or more in a game of 15
minutes or more: a player who certainly walked to a lane.
"""
import glob
import json
import os
import subprocess
import sys

MINUTE = 60000


def load_games(cli, folder):
    games = []
    for replay in sorted(glob.glob(os.path.join(folder, "*.w3g"))):
        run = subprocess.run([cli, "info", "--json", replay], capture_output=True, text=True)
        if run.returncode != 0:
            print("cannot read", replay, run.stderr.strip())
            continue
        game = json.loads(run.stdout)
        game["_file"] = os.path.basename(replay)
        games.append(game)
    return games


def active_players(game):
    end = game.get("endTime") or 0
    if end < 15 * MINUTE:
        return []
    out = []
    for p in game.get("players", []):
        if p.get("isObserver") or not p.get("hero") or (p.get("apm") or 0) < 30:
            continue
        stayed = p.get("leaveTime")
        if (stayed if stayed is not None else end) >= 10 * MINUTE:
            out.append(p)
    return out


def row_active_afk(games):
    players = [p for g in games for p in active_players(g)]
    return sum(p.get("lane") == 4 for p in players), len(players)


def row_active_no_lane(games):
    players = [p for g in games for p in active_players(g)]
    return sum(p.get("lane") == 0 for p in players), len(players)


# Each row: a label and a function of the loaded games giving (cases, out of).
ROWS = [
    ("active players \"AFK?\"", row_active_afk),
    ("active players in no lane (\"None\")", row_active_no_lane),
]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cli, folder = sys.argv[1:]
    games = load_games(cli, folder)
    print(f"{folder}: {len(games)} games")
    for label, row in ROWS:
        count, total = row(games)
        share = f"{100.0 * count / total:.1f}%" if total else "-"
        print(f"{label}: {count} / {total} ({share})")


if __name__ == "__main__":
    main()
