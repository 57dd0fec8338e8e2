#!/usr/bin/env bash
# Renders every example set, and the reader's sample .ifs files, with two builds of
# tamrek-render under the same options and compares the pictures byte for byte: the check that a
# change to the drawing leaves every pixel as it was.
#   scripts/compare_renders.sh OLD_TAMREK_RENDER NEW_TAMREK_RENDER
# Keep a copy of the old tool before building the change. Exit status 1 if any picture differs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
  echo "usage: $0 OLD_TAMREK_RENDER NEW_TAMREK_RENDER" >&2
  exit 2
fi
old=$1
new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Small and large pictures, pixels and discs, every colouring, a start far off the set, and a
# rectangle so small that most discs meet its edge.
variants=(
  ""
  "--last 1000000"
  "--last 1000000 --large-points"
  "--size 4000x3000 --last 1000000"
  "--size 37x23 --last 100000 --large-points"
  "--size 37x23 --last 100000"
  "--method stage --stages ff0000,00ff00,0000ff,ffff00,00ffff,ff00ff,808080,800000,008000,000080 --last 200000"
  "--method history --history-length 8 --priorities 3,2,1 --last 200000"
  "--method single --single 123456 --background fedcba --last 200000"
  "--unit-frame --first 100 --last 300000 --start 5,-3"
  "--unit-frame --first 1000 --last 300000 --start 1e300,-1e300 --large-points"
)
inputs=("$root"/examples/*.tmk "$root"/fuzz/ifs_corpus/*.ifs)

same=0
differ=0
for input in "${inputs[@]}"; do
  name=$(basename "$input")
  for i in "${!variants[@]}"; do
    read -r -a options <<<"${variants[$i]}"
    for tool in old new; do
      exe=$old
      [ "$tool" = new ] && exe=$new
      "$exe" "$input" "${options[@]}" -o "$work/$tool.png" >/dev/null 2>"$work/$tool.err"
      echo "exit $?" >>"$work/$tool.err"
    done
    if cmp -s "$work/old.err" "$work/new.err" &&
      { [ ! -e "$work/old.png" ] && [ ! -e "$work/new.png" ] ||
        cmp -s "$work/old.png" "$work/new.png"; }; then
      same=$((same + 1))
    else
      differ=$((differ + 1))
      echo "DIFFERS: $name ${variants[$i]}"
    fi
    rm -f "$work"/old.png "$work"/new.png
  done
  for tool in old new; do
    exe=$old
    [ "$tool" = new ] && exe=$new
    "$exe" --thumbnail 256 "$input" "$work/$tool-thumb.png" >/dev/null 2>&1
  done
  if { [ ! -e "$work/old-thumb.png" ] && [ ! -e "$work/new-thumb.png" ]; } ||
    cmp -s "$work/old-thumb.png" "$work/new-thumb.png"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "DIFFERS: $name --thumbnail 256"
  fi
  rm -f "$work"/old-thumb.png "$work"/new-thumb.png
done
echo "$same pictures the same, $differ different"
[ "$differ" -eq 0 ]
