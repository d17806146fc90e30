#!/usr/bin/env bash
# Builds the DotA data tables that ship in resources.mpq: one data file per DotA version, written
# as text under resources/dota/ (the build packs that folder into resources.mpq).
#
#   scripts/make_dota_tables.sh [OUT_DIR]
#
# The tables come from the maps of the test data (v6.29b to v6.60b) read on top of the game's own
# 1.27.1 tables, and from the object data of the 6.84, 6.88c and 6.88f maps standing in for their
# maps. Each version is generated on its own, so its file lists heroes and items in the map's own
# order; only the hero numbers are taken from the newest version, and the names of the 6.84 and
# 6.88f tables from the English 6.88c map (those two come from Chinese AI variants of their maps,
# whose texts are Chinese or machine translations): one object, one name, in English.
#
# VANTOR_CLI: the vantor-cli program (default build/release/src/vantor-cli).
# VANTOR_TESTDATA: the shared test data (default ../shared/testdata beside the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/resources/dota}"
cli="${VANTOR_CLI:-$root/build/release/src/vantor-cli}"
data="${VANTOR_TESTDATA:-$root/../shared/testdata}"
war3="$data/gamedata/war3-1.27.1"

[ -x "$cli" ] || { echo "make_dota_tables: no vantor-cli at $cli (build it, or set VANTOR_CLI)" >&2; exit 1; }
[ -d "$war3" ] || { echo "make_dota_tables: no test data at $data (set VANTOR_TESTDATA)" >&2; exit 1; }
mkdir -p "$out"

generate() {  # SOURCE VERSION [gendata options]
  local source="$1" version="$2"
  shift 2
  "$cli" gendata "$source" --version "$version" --war3 "$war3" --out "$out/$version.txt" "$@" | sed -n 1p
}

# The newest version first: its hero numbers are the ones every other version's heroes keep
# (the maps renumbered their heroes over the years; the game cache and the statistics key on
# the numbers, so one hero must have one number). Heroes are matched by unit, else by name: the
# English maps take the numbers through 6.60b, whose names they share.
generate "$data/gamedata/dota-6.88f-ai" 6.88f
# The English 6.88c (its object data as the map optimised them: the tables and one text file)
# takes the 6.88f numbers; then 6.88f, with the same numbers, and 6.84 take its names.
generate "$data/gamedata/dota-6.88c-en" 6.88c --hero-numbers "$out/6.88f.txt"
generate "$data/gamedata/dota-6.88f-ai" 6.88f --names-from "$out/6.88c.txt"
generate "$data/gamedata/dota-6.84-ai" 6.84 --hero-numbers "$out/6.88f.txt" --names-from "$out/6.88c.txt"
generate "$data/maps/dota/DotA Allstars v6.60b.w3x" 6.60b --hero-numbers "$out/6.88f.txt"
# "DotA Allstars v6.29b.w3x" holds version 6.29b. Variants of a version (the AI maps) are left
# out: the version's own map decides its tables.
for map in "$data"/maps/dota/"DotA Allstars v"*.w3x; do
  version="$(basename "$map" .w3x)"
  version="${version#DotA Allstars v}"
  [ "$version" = 6.60b ] && continue
  generate "$map" "$version" --hero-numbers "$out/6.60b.txt"
done
