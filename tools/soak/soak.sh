#!/usr/bin/env bash
# The soak: long, varied runs of the real game on the sanitizer build, none of them part of the
# tests. Three parts, each with its figures in the summary:
#   autoplay  the bot over the whole accepted --fps range and random frame rates, each run seeded
#             differently so it takes its own way through the levels: levels stuck or failed
#   reloads   the gameplay scene loaded again and again, the heap sampled: first, middle and last
#   kill      a game saving preferences without pause, killed with SIGKILL at a random moment, the
#             store read back after every kill: torn stores and acknowledged writes lost
# Any sanitizer report in any child's output counts against the run. Exit status 0 when every
# figure is clean.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: soak.sh GAME [--quick] [--jobs N] [--seed N] [--runs N] [--reloads N] [--kills N]
  GAME          the game built with the sanitizers (build/debug/nightnursery)
  --quick       a smoke run of every part in well under a minute
  --jobs N      autoplay runs at once (default: 6)
  --seed N      seed of the frame rates, the bot's seeds and the kill moments (default: 1)
  --runs N      autoplay runs at random frame rates besides the fixed sweep (default: 30)
  --reloads N   scene loads in the memory part (default: 500)
  --kills N     kill trials (default: 200)
USAGE
}

[ $# -ge 1 ] || { usage >&2; exit 2; }
GAME=$1
shift
quick=0 jobs=6 seed=1 runs=30 reloads=500 kills=200
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --jobs) jobs=$2; shift ;;
    --seed) seed=$2; shift ;;
    --runs) runs=$2; shift ;;
    --reloads) reloads=$2; shift ;;
    --kills) kills=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "soak: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
for n in "$jobs" "$seed" "$runs" "$reloads" "$kills"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "soak: '$n' is not a non-negative integer" >&2; exit 2; }
done
[ -x "$GAME" ] || { echo "soak: cannot run '$GAME'" >&2; exit 2; }
GAME=$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")

# Every frame rate the game accepts has its turn at the ends; the middle is sampled.
SWEEP=(1 2 3 4 5 6 7 8 10 12 15 20 24 30 45 60 90 120 144 200 300 450 600 700 800 900 950 1000)
levels=1-11
if [ "$quick" = 1 ]; then
  SWEEP=(1 60 1000) levels=1-2 runs=1 reloads=60 kills=8
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/nn-soak-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
RANDOM=$seed
started=$SECONDS

# Sanitizer reports in the files given.
reports() { cat "$@" 2>/dev/null | grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' || true; }
# The number after "KEY": in a JSON line (empty when absent).
number() { grep -oE "\"$1\":-?[0-9]+" <<<"$2" | head -1 | cut -d: -f2 || true; }

# ---- autoplay ----
echo "soak: autoplay over ${#SWEEP[@]} frame rates and $runs random ones, levels $levels, $jobs at a time" >&2
mkdir -p "$WORK/autoplay"
plan=()
for fps in "${SWEEP[@]}"; do plan+=("$fps"); done
for ((i = 0; i < runs; i++)); do
  # Log-uniform over 1..1000: as many runs below 30 frames per second as above.
  plan+=("$(awk -v r="$RANDOM$RANDOM" 'BEGIN { srand(r); printf "%d", exp(rand() * log(1000)) + 0.5 }')")
done
i=0
for fps in "${plan[@]}"; do
  i=$((i + 1))
  echo "$i $fps $((seed * 1000 + i))"
done >"$WORK/autoplay/plan"
export GAME WORK levels
xargs -P "$jobs" -L 1 sh -c '
  timeout 1200 "$GAME" --autoplay --headless --levels "$levels" --fps "$1" --seed "$2" \
    >"$WORK/autoplay/$0.out" 2>"$WORK/autoplay/$0.err"
  echo $? >"$WORK/autoplay/$0.status"' <"$WORK/autoplay/plan"
ap_runs=0 ap_levels=0 ap_complete=0 ap_stuck=0 ap_failed=0 ap_bad=()
while read -r n fps s; do
  ap_runs=$((ap_runs + 1))
  summary=$(grep '^{"summary"' "$WORK/autoplay/$n.out" || true)
  if [ -z "$summary" ]; then
    ap_bad+=("fps $fps seed $s: no summary (exit $(cat "$WORK/autoplay/$n.status"))")
    continue
  fi
  ap_levels=$((ap_levels + $(number levels "$summary")))
  ap_complete=$((ap_complete + $(number complete "$summary")))
  stuck=$(number stuck "$summary") failed=$(number failed "$summary")
  ap_stuck=$((ap_stuck + stuck)) ap_failed=$((ap_failed + failed))
  [ "$stuck$failed" = 00 ] || ap_bad+=("fps $fps seed $s: $stuck stuck, $failed failed")
done <"$WORK/autoplay/plan"
ap_reports=$(reports "$WORK"/autoplay/*.err)
lowest=$(sort -n -k2 "$WORK/autoplay/plan" | head -1 | cut -d' ' -f2)
highest=$(sort -n -k2 "$WORK/autoplay/plan" | tail -1 | cut -d' ' -f2)

# ---- reloads ----
echo "soak: $reloads loads of the gameplay scene" >&2
mkdir -p "$WORK/reloads/data"
for ((i = 0; i < reloads; i++)); do
  echo "setstate activeLevel $((i % 11 + 1))"
  echo "load GamePlay"
done >"$WORK/reloads/script"
# The heap of the game after every tenth of the loads (RssAnon: without the mapped libraries).
every=$(((reloads + 9) / 10))
[ "$every" -gt 0 ] || every=1
samples=()
replies=0 failedReplies=0
# A small quarantine of freed memory: the default one fills over the first few hundred loads and
# would hide the game's own growth behind its own.
coproc GAMEPROC { ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=16" exec "$GAME" --headless --data-dir "$WORK/reloads/data" --script "$WORK/reloads/script" \
  2>"$WORK/reloads/err"; }
pid=$GAMEPROC_PID
while IFS= read -r line <&"${GAMEPROC[0]}"; do
  replies=$((replies + 1))
  [[ "$line" == '{"ok":true'* ]] || failedReplies=$((failedReplies + 1))
  if [ $((replies % 2)) = 0 ] && [ $(((replies / 2) % every)) = 0 ]; then
    samples+=("$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)")
  fi
done
wait "$pid" && rl_status=0 || rl_status=$?
rl_reports=$(reports "$WORK/reloads/err")
rl_loads=$((replies / 2))
rl_first=${samples[0]:-0} rl_last=${samples[-1]:-0} rl_mid=${samples[$((${#samples[@]} / 2))]:-0}
# Flat: the second half of the loads adds less than a twentieth to the heap (the first half
# includes filling the quarantine and the caches).
rl_flat=yes
[ "$rl_mid" -gt 0 ] && [ $((rl_last * 20)) -le $((rl_mid * 21)) ] || rl_flat=no

# ---- kill ----
echo "soak: $kills saves killed at random moments" >&2
data="$WORK/kill/data"
mkdir -p "$data"
acked=0 torn=0 lost=0 recovered=0 kill_reports=0 kill_notes=()
for ((t = 1; t <= kills; t++)); do
  base=$((t * 1000000))
  # Writes without pause, each flushed before its reply; the reply is the acknowledgement.
  "$GAME" --headless --data-dir "$data" < <(
    for ((i = 1; i < 100000; i++)); do echo "setpref counter $((base + i))"; done
  ) >"$WORK/kill/out" 2>"$WORK/kill/err" &
  child=$!
  sleep "0.$(printf '%03d' $((RANDOM % 600 + 10)))"
  kill -9 "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  kill_reports=$((kill_reports + $(reports "$WORK/kill/err")))
  n=$(grep -c '^{"ok":true' "$WORK/kill/out" || true)
  [ "$n" -gt 0 ] && acked=$((base + n))
  # Read back as the next start does.
  check=$(echo prefs | "$GAME" --headless --data-dir "$data" 2>"$WORK/kill/check.err" || true)
  kill_reports=$((kill_reports + $(reports "$WORK/kill/check.err")))
  stored=$(number counter "$check")
  if grep -q 'is damaged' "$WORK/kill/check.err" || compgen -G "$data/prefs.json.corrupt-*" >/dev/null; then
    torn=$((torn + 1))
    kill_notes+=("trial $t: $(grep -m1 'is damaged' "$WORK/kill/check.err" || echo 'a damaged file was kept aside')")
    rm -f "$data"/prefs.json.corrupt-*
  fi
  grep -q 'interrupted save' "$WORK/kill/check.err" && recovered=$((recovered + 1))
  # The write in flight when the kill came may have landed; anything older must have.
  if [ "$acked" -gt 0 ] && { [ -z "$stored" ] || [ "$stored" -lt "$acked" ]; }; then
    lost=$((lost + 1))
    kill_notes+=("trial $t: acknowledged $acked, stored ${stored:-nothing}")
  fi
  [ -n "$stored" ] && [ "$stored" -gt "$acked" ] && acked=$stored
done

# ---- summary ----
reports_total=$((ap_reports + rl_reports + kill_reports))
ok=1
[ "${#ap_bad[@]}" = 0 ] && [ "$reports_total" = 0 ] && [ "$torn" = 0 ] && [ "$lost" = 0 ] &&
  [ "$rl_flat" = yes ] && [ "$rl_status" = 0 ] && [ "$failedReplies" = 0 ] || ok=0
echo
echo "autoplay  $ap_runs runs at $lowest to $highest fps, $ap_levels levels: $ap_complete complete, $ap_stuck stuck, $ap_failed failed"
for b in "${ap_bad[@]+"${ap_bad[@]}"}"; do echo "          $b"; done
echo "reloads   $rl_loads loads, heap (RssAnon) first ${rl_first} kB, middle ${rl_mid} kB, last ${rl_last} kB, flat: $rl_flat (samples: ${samples[*]})"
[ "$rl_status" = 0 ] && [ "$failedReplies" = 0 ] || echo "          exit status $rl_status, $failedReplies commands failed"
echo "kill -9   $kills trials, $torn torn, $lost acknowledged writes lost, $recovered interrupted saves cleaned up; last acknowledged write $acked"
for b in "${kill_notes[@]+"${kill_notes[@]}"}"; do echo "          $b"; done
echo "sanitizer $reports_total reports (autoplay $ap_reports, reloads $rl_reports, kill $kill_reports)"
echo "time      $((SECONDS - started)) s"
if [ "$ok" = 1 ]; then echo "soak: clean"; else echo "soak: not clean"; fi
[ "$ok" = 1 ]
