#!/usr/bin/env python3
"""Which DotA facts a player can trust, over a folder of real games.

Runs `vantor-cli info --json --events` over every replay of a folder the way a new user does
(the shipped tables, a fresh data folder, no options) and prints one table with a row per
measure. Where a row checks the analysis against the replay itself, it reads the replay's
stores from `vantor-cli actions` (the decoded action stream), not from the analysis.

  scripts/dota_facts_report.py [--cli build/release/src/vantor-cli] FOLDER...

Each row is a function of the list ROWS: it gets every game (a Game) and returns the row's
figure as text. Add a row by writing one more function and listing it.
"""
import argparse
import collections
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

# ---- one game: the analysis' JSON and the stores as the action stream holds them

STORE = re.compile(r"^\s*(\d+(?::\d+)+) 0x6B: SyncStored(Integer|\?) \((.*)\)\s*$")


def game_time(text):
    """ "1:02:03" or "2:03" in milliseconds."""
    ms = 0
    for part in text.split(":"):
        ms = ms * 60 + int(part)
    return ms * 1000


class Stores:
    """The game-cache stores of a replay: (time, with value?, cache, mission, key, value)."""

    def __init__(self, actions_text):
        self.records = []
        for line in actions_text.splitlines():
            m = STORE.match(line)
            if not m:
                continue
            fields = [f.strip() for f in m.group(3).split(",")]
            with_value = m.group(2) == "Integer"
            value = None
            if with_value and len(fields) >= 4:
                try:
                    value = int(fields[3])
                except ValueError:
                    value = None
            if len(fields) < 3:
                continue
            self.records.append((game_time(m.group(1)), with_value, fields[0], fields[1], fields[2], value))

    def platform_figures(self):
        """The platform's end-of-game figures: {(figure name, index): (value, first time)}. Keys "a".."f"
        of cache "d" are named by the stores of cache "meta"."""
        names = {}
        for _, with_value, cache, mission, key, _ in self.records:
            if with_value and cache == "meta":
                names[mission] = key
        figures = {}
        for t, with_value, cache, mission, key, value in self.records:
            if with_value and cache == "d" and mission in names and key.isdigit():
                # A figure written twice keeps its last value and the time it was first known.
                first = figures.get((names[mission], int(key)), (None, t))[1]
                figures[(names[mission], int(key))] = (value, first)
        return figures

    def hero_reports(self, with_value):
        """Times of the map's hero-kill reports (key "Hero<slot>" of mission "Data")."""
        return [t for t, v, cache, mission, key, _ in self.records
                if v == with_value and mission == "Data" and key.startswith("Hero")]


LEARN_LINE = re.compile(r"^\s*(\d+):(\d\d) <(.*?)> 0x10: Immediate order: \[(A...)\]")
# Skills with seven points (the three orbs of the Invoker).
SEVEN_POINT_IDS = {"A0V9", "A0VA", "A0VB"}


class Game:
    def __init__(self, path, report, actions_text):
        self.path = path
        self.report = report
        self.stores = Stores(actions_text)
        # Each player's learn clicks (ability ids of the learn menu) by second, from the listing.
        self.learn = collections.defaultdict(list)
        names = {p["name"]: p["id"] for p in self.players()}
        for line in actions_text.splitlines():
            m = LEARN_LINE.match(line)
            if m and m.group(3) in names:
                self.learn[names[m.group(3)]].append((int(m.group(1)) * 60 + int(m.group(2)), m.group(4)))

    def players(self):
        return [p for p in self.report.get("players", []) if not p.get("isObserver")]

    def player_of_index(self, index):
        """The player of a platform index: slot colour index + 1 below 5, else index + 2."""
        color = index + 1 if index < 5 else index + 2
        for p in self.players():
            if p.get("color") == color:
                return p
        return None


# ---- the rows

FIGURE_FIELDS = {"Kills": "kills", "Deaths": "deaths", "Assists": "assists", "CreepKills": "creepKills",
                 "CreepDenies": "creepDenies", "Neutrals": "neutralKills"}


def store_figures_shown(games):
    shown = total = empty = 0
    for g in games:
        for (name, index), (value, _) in g.stores.platform_figures().items():
            total += 1
            p = g.player_of_index(index)
            if p is None:
                empty += 1
                continue
            shown += p.get(FIGURE_FIELDS.get(name, name)) == value
    return f"{shown} / {total}" + (f" ({empty} of an empty slot)" if empty else "")


SCORE_TEXT = re.compile(r"\(-?\d+--?\d+\)")


def scores_from_unknown(games):
    """A side's score is known when every player of the other side has a source for his deaths
    (the map's hero-kill reports, or the platform's figure of his index); a "(K-D)" text is
    known when kills were reported live (hero-kill stores with a value) or by the platform before
    it was written."""
    bad_scores = bad_texts = 0
    for g in games:
        if not g.report.get("isDota"):
            continue
        figures = g.stores.platform_figures()
        per_victim = g.stores.hero_reports(True) or g.stores.hero_reports(False)
        for team in g.report.get("teams", []):
            if team.get("score") is None:
                continue
            for p in g.players():
                if p.get("side", -1) in (-1, team.get("side")):
                    continue
                color = p.get("color", 0)
                index = color - 1 if color <= 5 else color - 2
                if not per_victim and ("Deaths", index) not in figures:
                    bad_scores += 1
                    break
        live = g.stores.hero_reports(True)
        first_live = min(live) if live else None
        first_platform = min((t for _, t in figures.values()), default=None)
        for e in g.report.get("events", []):
            if not SCORE_TEXT.search(e.get("text", "")):
                continue
            t = e.get("time", 0) // 1000 * 1000  # the action listing shows whole seconds
            if (first_live is not None and first_live <= t) or (first_platform is not None and first_platform <= t):
                continue
            bad_texts += 1
    return f"{bad_scores} scores, {bad_texts} texts"


MINUTE = 60000


def active_players(game):
    """Players who certainly walked to a lane: a hero, 30 APM or more, and 10 minutes or more
    in a game of 15 minutes or more."""
    end = game.report.get("endTime") or 0
    if end < 15 * MINUTE:
        return []
    out = []
    for p in game.players():
        if not p.get("hero") or (p.get("apm") or 0) < 30:
            continue
        stayed = p.get("leaveTime")
        if (stayed if stayed is not None else end) >= 10 * MINUTE:
            out.append(p)
    return out


def share(count, total):
    return f"{count} / {total}" + (f" ({100.0 * count / total:.1f}%)" if total else "")


def active_afk(games):
    players = [p for g in games for p in active_players(g)]
    return share(sum(p.get("lane") == 4 for p in players), len(players))


def active_no_lane(games):
    players = [p for g in games for p in active_players(g)]
    return share(sum(p.get("lane") == 0 for p in players), len(players))


def learned_and_played(g, p):
    """A player who played the game with a hero or hero-like unit: learn clicks, 30 APM or more,
    10 minutes or more in a game of 15 minutes or more."""
    end = g.report.get("endTime") or 0
    left = p.get("leaveTime")
    stayed = end if left is None else min(left, end)
    return (end >= 15 * MINUTE and stayed >= 10 * MINUTE and (p.get("apm") or 0) >= 30
            and len(g.learn[p["id"]]) > 0)


def max_level(skill):
    if skill.get("id") in SEVEN_POINT_IDS:
        return 7
    slot = skill.get("slot")
    return {3: 3, 4: 10}.get(slot, 4)


def levels_from_another_players_click(games):
    """Levels of a build that no learn click of the build's own player explains (same second,
    one second either way for rounding; the same skill id when the build names it)."""
    bad = total = 0
    for g in games:
        for p in g.players():
            clicks = g.learn[p["id"]]
            for s in p.get("skills") or []:
                if not s.get("name") and not s.get("id"):
                    continue  # an empty level
                total += 1
                second = s["time"] // 1000
                ok = any(abs(c - second) <= 1 and (s.get("id") is None or s["id"] == i) for c, i in clicks)
                bad += not ok
    return share(bad, total)


def skills_above_their_maximum_level(games):
    """Skills a build learns more often than the skill has levels: 4, ultimates 3, the
    attribute bonus 10 (counted per skill id, else per name)."""
    bad = total = 0
    for g in games:
        for p in g.players():
            count = collections.defaultdict(int)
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
    return share(bad, total)


def active_players_without_a_hero(games):
    bad = total = 0
    for g in games:
        for p in g.players():
            if learned_and_played(g, p):
                total += 1
                bad += not p.get("hero")
    return share(bad, total)


ROWS = [
    ("store figures shown / total", store_figures_shown),
    ("scores or (K-D) texts built from unknown figures", scores_from_unknown),
    ("active players \"AFK?\"", active_afk),
    ("active players in no lane (\"None\")", active_no_lane),
    ("levels from another player's click", levels_from_another_players_click),
    ("skills above their maximum level", skills_above_their_maximum_level),
    ("active players without a hero", active_players_without_a_hero),
]

# ---- running the CLI


def read_games(cli, folder, home):
    games = []
    env = dict(os.environ, VANTOR_HOME=home)
    env.pop("XDG_DATA_HOME", None)
    for replay in sorted(glob.glob(os.path.join(folder, "*.w3g"))):
        run = subprocess.run([cli, "info", "--json", "--events", replay], capture_output=True, text=True, errors="replace", env=env)
        if run.returncode != 0:
            print(f"cannot read {replay}: {run.stderr.strip()}", file=sys.stderr)
            continue
        actions = subprocess.run([cli, "actions", replay], capture_output=True, text=True, errors="replace", env=env)
        games.append(Game(replay, json.loads(run.stdout), actions.stdout))
    return games


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/release/src/vantor-cli")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vantor-facts-") as home:
        table = []
        for folder in args.folders:
            games = read_games(args.cli, folder, home)
            table.append((f"{os.path.basename(os.path.normpath(folder))} ({len(games)} games)",
                          [row(games) for _, row in ROWS]))
    width = max(len(name) for name, _ in ROWS)
    columns = [max(len(head), *(len(v) for v in values)) for head, values in table]
    print(" " * width + "  " + "  ".join(head.ljust(w) for (head, _), w in zip(table, columns)))
    for i, (name, _) in enumerate(ROWS):
        print(name.ljust(width) + "  " + "  ".join(values[i].ljust(w) for (_, values), w in zip(table, columns)))


if __name__ == "__main__":
    main()
