#!/usr/bin/env bash
# Frame time of the release game in a real window: the gameplay scene on a virtual 1280x720
# display, drawn by Mesa's software renderer on two threads (a slow machine without a GPU).
# usage: bench/windowed_frames.sh GAME_BINARY OUT_JSON [FRAMES]
set -euo pipefail

game="${1:?usage: windowed_frames.sh GAME_BINARY OUT_JSON [FRAMES]}"
out="${2:?usage: windowed_frames.sh GAME_BINARY OUT_JSON [FRAMES]}"
frames="${3:-600}"

echo
echo "windowed frame time (level 3, 1280x720, LP_NUM_THREADS=2, $frames frames)"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "  skipped: no xvfb-run"
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --level 3 --frames "$frames" --frame-stats >"$log" 2>&1; then
  echo "  failed: the game exited with an error; its output:" >&2
  cat "$log" >&2
  exit 1
fi
stats=$(grep -m1 '"median_ms"' "$log" || true)
if [ -z "$stats" ]; then
  echo "  failed: the game printed no frame statistics; its output:" >&2
  cat "$log" >&2
  exit 1
fi
field() { sed -n "s/.*\"$1\":\([0-9.eE+-]*\).*/\1/p" <<<"$stats"; }
median=$(field median_ms)
p99=$(field p99_ms)
printf '  %-12s %10.2f ms\n' "median" "$median" "p99" "$p99"
mkdir -p "$(dirname "$out")"
cat >"$out" <<JSON
{"benchmark":"windowed_frame_time","scene":"GamePlay","level":3,"width":1280,"height":720,"lp_num_threads":2,"stats":$stats}
JSON
echo "  written to $out"
