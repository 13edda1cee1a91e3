#!/usr/bin/env bash
# frames_bench.sh — what a frame costs in the real window, measured under Xvfb (no GPU):
#   CPU share of the velmora process while the pointer moves over "Main" at about 60 events a second,
#   CPU share while the editor sits idle, peak resident memory (VmHWM) and start to the title's first
#   presented frame. CPU is utime+stime of the process (all its threads) from /proc/PID/stat.
# Start-to-title: the script notes the wall clock just before it starts the program, and the sdl backend
# prints the wall clock of its first presented frame to stderr when VELMORA_REPORT_FIRST_FRAME is set, with
# the CPU time the process had used by then (title_cpu, less sensitive to a busy machine than the wall clock).
#
# Usage: bench/frames_bench.sh [path/to/velmora]     (default: builds and runs build-release/velmora)
#   RUNS=3 SCREEN=1024x768x24 MOVE_SECONDS=10 IDLE_SECONDS=10 bench/frames_bench.sh
# A 1024x768 screen opens the window at scale 1; SCREEN=1700x1300x24 opens it at scale 2.
# SHOT=/tmp/x saves a screenshot of each run's idle editor as /tmp/x-RUN.png.
# Each run prints one row; the last row holds the medians. Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh xvfb xdotool
[ -z "${SHOT:-}" ] || bash scripts/ensure-packages.sh imagemagick
RUNS=${RUNS:-3}
XSCREEN=${SCREEN:-1024x768x24}
MOVE_SECONDS=${MOVE_SECONDS:-10}
IDLE_SECONDS=${IDLE_SECONDS:-10}
HZ=$(getconf CLK_TCK)

# shellcheck source=bench/xvfb_session.sh
source bench/xvfb_session.sh "${1:-}"

now_ns() { date +%s%N; }

# The pointer's path over "Main" in 800x600 coordinates: a loop around the editor, a few pixels per event.
path_commands() {  # window-id scale offset-x offset-y events
  awk -v w="$1" -v s="$2" -v ox="$3" -v oy="$4" -v n="$5" 'BEGIN {
    for (i = 0; i < n; i++) {
      t = i / 240 * 2 * 3.14159265
      x = int(400 + 330 * sin(t) + 40 * sin(7 * t)); y = int(300 + 230 * cos(t) + 30 * cos(5 * t))
      printf "mousemove --window %s %d %d sleep 0.015 ", w, ox + s * x, oy + s * y
    }
  }'
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf "%-4s %10s %10s %9s %9s %9s %10s %s\n" run moving_% idle_% rss_MB title_ms title_cpu events/s libraries
for run in $(seq "$RUNS"); do
  start=$(now_ns)
  VELMORA_REPORT_FIRST_FRAME=1 "$BIN" 2>"$work/stderr" &
  APID=$!
  for _ in $(seq 200); do grep -q "first frame presented" "$work/stderr" && break; sleep 0.025; done
  shown_us=$(sed -n 's/.*first frame presented at \([0-9]*\) us.*/\1/p' "$work/stderr" | head -n1)
  [ -n "$shown_us" ] || { echo "no first frame reported"; cat "$work/stderr"; exit 1; }
  title_ms=$(( (shown_us * 1000 - start) / 1000000 ))
  title_cpu=$(sed -n 's/.*after \([0-9]*\) ms of CPU.*/\1/p' "$work/stderr" | head -n1)

  wid=$(xdotool search --sync --name '^Velmora$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  scale=$(( WIDTH / 800 < HEIGHT / 600 ? WIDTH / 800 : HEIGHT / 600 ))
  offx=$(( (WIDTH - 800 * scale) / 2 )); offy=$(( (HEIGHT - 600 * scale) / 2 ))
  # Keyboard focus follows the pointer without a window manager: point at the title, then Enter.
  xdotool mousemove --window "$wid" $((offx + 400 * scale)) $((offy + 300 * scale)) sleep 0.3 key Return sleep 1.5

  events=$(( MOVE_SECONDS * 60 ))
  # shellcheck disable=SC2046
  set -- $(path_commands "$wid" "$scale" "$offx" "$offy" "$events")
  c0=$(cpu_ticks "$APID"); t0=$(now_ns)
  xdotool "$@"
  c1=$(cpu_ticks "$APID"); t1=$(now_ns)
  moving=$(awk -v c=$((c1 - c0)) -v hz="$HZ" -v t=$((t1 - t0)) 'BEGIN {printf "%.2f", 100 * c / hz / (t / 1e9)}')
  rate=$(awk -v n="$events" -v t=$((t1 - t0)) 'BEGIN {printf "%.0f", n / (t / 1e9)}')

  sleep 2  # the editor notices that nobody touches anything
  c0=$(cpu_ticks "$APID"); t0=$(now_ns)
  sleep "$IDLE_SECONDS"
  c1=$(cpu_ticks "$APID"); t1=$(now_ns)
  idle=$(awk -v c=$((c1 - c0)) -v hz="$HZ" -v t=$((t1 - t0)) 'BEGIN {printf "%.2f", 100 * c / hz / (t / 1e9)}')

  [ -n "${SHOT:-}" ] && import -window root "$SHOT-$run.png"
  rss=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$APID/status")
  libs=$(grep -oE 'lib(LLVM|GLX|GL|EGL)[^/]*\.so|[a-z]+_dri\.so' "/proc/$APID/maps" | sort -u | tr '\n' ' ' || true)
  kill "$APID"; wait "$APID" 2>/dev/null || true; APID=""

  printf "%-4s %10s %10s %9s %9s %9s %10s %s\n" "$run" "$moving" "$idle" "$rss" "$title_ms" "${title_cpu:--}" "$rate" \
    "${libs:-none}"
  echo "$moving $idle $rss $title_ms ${title_cpu:-0}" >>"$work/rows"
done
printf "%-4s %10s %10s %9s %9s %9s   (scale %s, %s, load %s)\n" median \
  "$(cut -d' ' -f1 "$work/rows" | median)" "$(cut -d' ' -f2 "$work/rows" | median)" \
  "$(cut -d' ' -f3 "$work/rows" | median)" "$(cut -d' ' -f4 "$work/rows" | median)" \
  "$(cut -d' ' -f5 "$work/rows" | median)" \
  "$scale" "$XSCREEN" "$(cut -d' ' -f1-3 /proc/loadavg)"
