#!/usr/bin/env python3
"""How many hero, skill and item names a player reads in English.

Runs `vantor-cli info --json` over every replay of a folder as a new user runs it (an empty home
folder: the shipped tables, no options) and counts the names of the players' heroes, learned
skills, bought items and final inventories, one row per measure:

  english  the name is one an English map gives an object: it is among the names of the English
           data files given (the English 6.88c tables and the English maps' tables), or, when no
           file is given, it is plain ASCII without a "Custom_" placeholder;
  ascii    the name is plain ASCII (a machine translation such as "Kohler The dagger" counts here
           but not above);

each over every name shown (occurrences) and over the different names.

  scripts/english_names.py build/release/src/vantor-cli ../shared/testdata/replays/platform \\
      [resources/dota/6.88c.txt resources/dota/6.60b.txt ...]
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile


def table_names(path):
    """Every quoted first field of the [HERO], [ITEM] and [ABILITY] lines of a data file."""
    names = set()
    section = None
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            line = line.strip()
            if line.startswith('['):
                section = line
                continue
            if section in ('[HERO]', '[ITEM]', '[ABILITY]'):
                m = re.match(r'"([^"]*)"', line)
                if m and m.group(1):
                    names.add(m.group(1))
    return names


def is_ascii(name):
    return all(32 <= ord(c) < 127 for c in name)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, folder, english_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    english = set()
    for path in english_files:
        english |= table_names(path)
    files = sorted(glob.glob(os.path.join(folder, '**', '*.w3g'), recursive=True))
    if not files:
        sys.exit('no replays in ' + folder)

    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'))
        out = subprocess.run([cli, 'info', '--json', '-j', '2'] + files, env=env, capture_output=True,
                             text=True, errors='replace').stdout

    shown = {'hero': [], 'skill': [], 'item': []}
    for line in out.splitlines():
        try:
            game = json.loads(line)
        except ValueError:
            continue
        for p in game.get('players', []):
            hero = p.get('hero')
            if hero and hero.get('name'):
                shown['hero'].append(hero['name'])
            for s in p.get('skills', []):
                if s.get('name'):
                    shown['skill'].append(s['name'])
            for i in p.get('items', []):
                if i.get('name'):
                    shown['item'].append(i['name'])
            for name in p.get('finalInventory', []):
                if name:
                    shown['item'].append(name)
    shown['all'] = shown['hero'] + shown['skill'] + shown['item']

    def english_name(name):
        if english:
            return name in english
        return is_ascii(name) and not name.startswith('Custom_')

    print('%-7s %-9s %8s %8s %8s %8s' % ('names', 'counted', 'total', 'english', 'ascii', 'english%'))
    for kind in ('hero', 'skill', 'item', 'all'):
        for counted, names in (('shown', shown[kind]), ('distinct', sorted(set(shown[kind])))):
            n = len(names)
            e = sum(1 for x in names if english_name(x))
            a = sum(1 for x in names if is_ascii(x))
            print('%-7s %-9s %8d %8d %8d %7.1f%%' % (kind, counted, n, e, a, 100.0 * e / n if n else 0.0))
    print('replays: %d; English names from %s' % (len(files), ', '.join(english_files) or 'ASCII without Custom_'))


if __name__ == '__main__':
    main()
