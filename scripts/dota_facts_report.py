#!/usr/bin/env python3
"""DotA facts a player reads, checked over a folder of real games as a new user sees them.

Runs `vantor-cli info --json` (shipped tables, no options) and `vantor-cli actions` over every
replay in a folder and prints one row per check. Each row is one function over the games; a
figure is checked against the players' own actions where it can be, not against the rules that
made it.

  scripts/dota_facts_report.py build/release/src/vantor-cli ../shared/testdata/replays/platform
"""
import glob
import json
import os
import re
import subprocess
import sys
from collections import defaultdict

MINUTE = 60000
# Skills with seven points (the three orbs of the Invoker).
SEVEN_POINT_IDS = {"A0V9", "A0VA", "A0VB"}
ACTION_LINE = re.compile(r"^\s*(\d+):(\d\d) <(.*?)> 0x10: Immediate order: \[(A...)\]")


class Game:
    def __init__(self, path, info, actions):
        self.path = path
        self.info = info
        self.players = [p for p in info.get("players", []) if not p.get("isObserver")]
        # Each player's learn clicks (ability ids in the learn menu) by second.
        self.learn = defaultdict(list)
        names = {p["name"]: p["id"] for p in self.players}
        for line in actions.splitlines():
            m = ACTION_LINE.match(line)
            if m and m.group(3) in names:
                second = int(m.group(1)) * 60 + int(m.group(2))
                self.learn[names[m.group(3)]].append((second, m.group(4)))

    def active(self, p):
        """A player who played the game: learn clicks (a hero or hero-like unit), 30 APM or more,
        10 minutes or more in a game of 15 minutes or more."""
        end = self.info.get("endTime") or 0
        left = p.get("leaveTime")
        stayed = end if left is None else min(left, end)
        return (end >= 15 * MINUTE and stayed >= 10 * MINUTE and (p.get("apm") or 0) >= 30
                and len(self.learn[p["id"]]) > 0)


def max_level(skill):
    if skill.get("id") in SEVEN_POINT_IDS:
        return 7
    slot = skill.get("slot")
    return {3: 3, 4: 10}.get(slot, 4)


# ---- rows: each returns (count, total) over the games

def levels_from_another_players_click(games):
    """Levels of a build that no learn click of the build's own player explains (same second,
    one second either way for rounding; the same skill id when the build names it)."""
    bad = total = 0
    for g in games:
        for p in g.players:
            clicks = g.learn[p["id"]]
            for s in p.get("skills") or []:
                if not s.get("name") and not s.get("id"):
                    continue  # an empty level
                total += 1
                second = s["time"] // 1000
                ok = any(abs(c - second) <= 1 and (s.get("id") is None or s["id"] == i) for c, i in clicks)
                bad += not ok
    return bad, total


def skills_above_their_maximum_level(games):
    """Skills a build learns more often than the skill has levels: 4, ultimates 3, the
    attribute bonus 10 (counted per skill id, else per name)."""
    bad = total = 0
    for g in games:
        for p in g.players:
            count = defaultdict(int)
            slots = {}
            for s in p.get("skills") or []:
                key = s.get("id") or s.get("name")
                if not key:
                    continue
                count[key] += 1
                slots[key] = s
            for key, n in count.items():
                total += 1
                bad += n > max_level(slots[key])
    return bad, total


def active_players_without_a_hero(games):
    bad = total = 0
    for g in games:
        for p in g.players:
            if g.active(p):
                total += 1
                bad += not p.get("hero")
    return bad, total


ROWS = [
    ("levels from another player's click", levels_from_another_players_click),
    ("skills above their maximum level", skills_above_their_maximum_level),
    ("active players without a hero", active_players_without_a_hero),
]


def run(cli, *args):
    done = subprocess.run([cli, *args], capture_output=True, text=True, errors="replace")
    return done.stdout if done.returncode == 0 else None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cli, folder = sys.argv[1:]
    games = []
    for replay in sorted(glob.glob(os.path.join(folder, "*.w3g"))):
        info = run(cli, "info", "--json", replay)
        actions = run(cli, "actions", replay)
        if info is None or actions is None:
            print("cannot read", replay)
            continue
        info = json.loads(info)
        if info.get("isDota"):
            games.append(Game(replay, info, actions))
    print(f"{folder}: {len(games)} DotA games")
    for title, row in ROWS:
        bad, total = row(games)
        print(f"  {title}: {bad} of {total}")


if __name__ == "__main__":
    main()
