#!/usr/bin/env bash
# Takes the screenshots of each topic: every *.txt here is a console script run against the window
# (under Xvfb at 1280x720 on the software renderer), its `screenshot` files landing in OUT_DIR.
# A line `# level N` in a script starts the game directly at level N.
#   usage: shots.sh GAME_BINARY OUT_DIR [TOPIC...]   (TOPIC: a script's name without .txt)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -ge 2 ] || { sed -n '2,5p' "$0" >&2; exit 2; }
game="$(realpath "$1")"
out="$2"
shift 2
[ -x "$game" ] || { echo "shots: no game binary at $game" >&2; exit 2; }
topics=("$@")
if [ ${#topics[@]} -eq 0 ]; then
  for f in "$here"/*.txt; do topics+=("$(basename "$f" .txt)"); done
fi
mkdir -p "$out"
failed=0
for topic in "${topics[@]}"; do
  script="$here/$topic.txt"
  [ -f "$script" ] || { echo "shots: no topic '$topic' ($script)" >&2; exit 2; }
  level=$(sed -n 's/^# level \([0-9][0-9]*\)$/\1/p' "$script" | head -n1)
  data=$(mktemp -d /tmp/nn-shots.XXXXXX)
  args=(--script "$script" --data-dir "$data")
  [ -n "$level" ] && args+=(--level "$level")
  echo "shots: $topic" >&2
  if ! (cd "$out" && LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" "$game" "${args[@]}" >"$topic.log" 2>&1); then
    echo "shots: $topic had failing commands, see $out/$topic.log" >&2
    failed=1
  fi
  rm -rf "$data"
done
exit $failed
