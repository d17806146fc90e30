#!/usr/bin/env python3
"""How well a version's data tables fit real DotA games.

Runs `vantor-cli info --json` over every replay in a folder with the given tables and reports:
players with a hero found in the tables, games where two players share a hero, skill levels
in range and naming a skill, item purchases naming a known item. Players without a hero are
listed with the hero-like unit they controlled most, so that a missing hero can be told from
a player who never picked one.

  scripts/dota_games_report.py build/release/src/vantor-cli resources.mpq 6.84 ../shared/testdata/replays/dota
"""
import collections
import glob
import json
import os
import re
import subprocess
import sys


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    cli, data, version, folder = sys.argv[1:]
    players = with_hero = levels = named_levels = bad_levels = items = named_items = 0
    shared, missing = [], []
    for replay in sorted(glob.glob(os.path.join(folder, "*.w3g"))):
        run = subprocess.run([cli, "info", "--json", "--dota", version, "--data", data, replay],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("cannot read", replay, run.stderr.strip())
            continue
        game = json.loads(run.stdout)
        heroes = collections.defaultdict(list)
        for p in game.get("players", []):
            if p.get("isObserver"):
                continue
            players += 1
            hero = (p.get("hero") or {}).get("name")
            if hero:
                with_hero += 1
                heroes[hero].append(p["name"])
            else:
                missing.append((replay, p["name"], p.get("actionCount", 0)))
            for s in p.get("skills") or []:
                levels += 1
                bad_levels += not 1 <= s.get("level", 0) <= 25
                named_levels += bool(s.get("name"))
            for i in p.get("items") or []:
                items += 1
                named_items += bool(i.get("name"))
        shared += [(os.path.basename(replay), h, names) for h, names in heroes.items() if len(names) > 1]
    print(f"players with a hero: {with_hero}/{players}")
    print(f"skill levels: {levels}, naming a skill: {named_levels}, out of 1-25: {bad_levels}")
    print(f"item purchases: {items}, naming a known item: {named_items}")
    for game, hero, names in shared:
        print(f"shared hero: {game}: {hero}: {', '.join(names)}")
    actions = {}
    for replay, name, count in missing:
        if replay not in actions:
            actions[replay] = subprocess.run([cli, "actions", replay], capture_output=True, text=True).stdout
        units = collections.Counter(re.findall(
            r"<" + re.escape(name) + r"> 0x19: Select Subgroup: \[([A-Z][A-Za-z0-9]{3})\]", actions[replay]))
        most = units.most_common(1)[0][0] if units else "none"
        print(f"no hero: {os.path.basename(replay)}: {name}: {count} actions, controlled most: {most}")


if __name__ == "__main__":
    main()
