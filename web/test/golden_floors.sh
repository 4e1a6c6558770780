#!/usr/bin/env bash
# The committed golden floors against a cota-map: the same command line for
# every name of the file, the same pictures out.
#   golden_floors.sh GOLDEN_FILE COMMAND...      (e.g. node cota-map.js)
set -euo pipefail
golden=$1
shift
names=$(sed -n 's/^seed: \([a-z0-9]*\) .*/\1/p' "$golden")
[ -n "$names" ] || { echo "no seed lines in $golden" >&2; exit 1; }
want=$(mktemp)
got=$(mktemp)
trap 'rm -f "$want" "$got"' EXIT
grep -v '^//' "$golden" >"$want"
for name in $names; do
    "$@" --kinds "$name" $(seq 1 12)
done >"$got"
if ! cmp -s "$want" "$got"; then
    echo "floors differ from $golden:" >&2
    diff "$want" "$got" | head -n 20 >&2
    exit 1
fi
echo "$(echo "$names" | wc -w) names, floors 1 to 12: the same as $golden"
