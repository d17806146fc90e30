#!/usr/bin/env python3
"""How readable the resolved skill builds of real DotA games are.

Runs `vantor-cli info --json` over every replay in a folder with the given tables and reports:
players whose hero reached level 6, those of them whose level times go backwards (a level
learned before the level below it), the adjacent level pairs that go backwards among all
pairs, the levels that name a skill, and the clicks kept aside as rejected.

  scripts/skill_build_report.py build/release/src/vantor-cli resources.mpq 6.84 ../shared/testdata/replays/dota

With --list every player with backwards level times is printed with his build.
"""
import glob
import json
import os
import subprocess
import sys


def clock(ms):
    return f"{ms // 60000}:{ms // 1000 % 60:02d}"


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    listing = "--list" in sys.argv
    if len(args) != 4:
        sys.exit(__doc__)
    cli, data, version, folder = args
    level6 = backwards_players = pairs = backwards_pairs = levels = named = rejected = 0
    for replay in sorted(glob.glob(os.path.join(folder, "*.w3g"))):
        run = subprocess.run([cli, "info", "--json", "--dota", version, "--data", data, replay],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("cannot read", replay, run.stderr.strip())
            continue
        game = json.loads(run.stdout)
        for p in game.get("players", []):
            skills = p.get("skills") or []
            levels += len(skills)
            named += sum(1 for s in skills if s.get("name"))
            rejected += len(p.get("rejectedSkills") or [])
            times = [s["time"] for s in skills]
            back = sum(1 for a, b in zip(times, times[1:]) if b < a)
            if len(skills) < 6:
                continue
            level6 += 1
            pairs += len(skills) - 1
            backwards_pairs += back
            if back:
                backwards_players += 1
                if listing:
                    hero = (p.get("hero") or {}).get("name")
                    print(f"{os.path.basename(replay)}: {p['name']} ({hero}):",
                          ", ".join(f"{s['level']} {s.get('name')} {clock(s['time'])}" for s in skills))
    print(f"players reaching level 6: {level6}; with backwards level times: {backwards_players}")
    print(f"adjacent level pairs of those players: {pairs}; backwards: {backwards_pairs}")
    print(f"levels: {levels}; naming a skill: {named}")
    print(f"rejected clicks: {rejected}")


if __name__ == "__main__":
    main()
