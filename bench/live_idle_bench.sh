#!/usr/bin/env bash
# live_idle_bench.sh — the real editor sitting idle under Xvfb with its warm renderers waiting: the CPU share of the
# velmora process and of each POV-Ray renderer (its children) over IDLE_SECONDS, from utime+stime in /proc, and
# the memory a waiting renderer holds: VmRSS, and RssAnon, the part that is its own (the rest is the POV-Ray program
# and its libraries, shared with every other renderer).
# The editor is opened, one level bar clicked (so a render ran on the renderers), then left alone for SETTLE_SECONDS.
#
# Usage: bench/live_idle_bench.sh [path/to/velmora]      (default: builds and runs build-release/velmora)
#   IDLE_SECONDS=20 SETTLE_SECONDS=5 bench/live_idle_bench.sh
# Needs Xvfb, xdotool and POV-Ray.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh xvfb xdotool povray
IDLE_SECONDS=${IDLE_SECONDS:-20}
SETTLE_SECONDS=${SETTLE_SECONDS:-5}
HZ=$(getconf CLK_TCK)

XSCREEN=1024x768x24
# shellcheck source=bench/xvfb_session.sh
source bench/xvfb_session.sh "${1:-}"

status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
state() { awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo -; }
percent() { awk -v c="$1" -v hz="$HZ" -v s="$IDLE_SECONDS" 'BEGIN {printf "%.2f", 100 * c / hz / s}'; }

(cd "$work" && exec "$BIN") 2>"$work/stderr" &
APID=$!
wid=$(xdotool search --sync --name '^Velmora$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale=$(( WIDTH / 800 < HEIGHT / 600 ? WIDTH / 800 : HEIGHT / 600 ))
offx=$(( (WIDTH - 800 * scale) / 2 )); offy=$(( (HEIGHT - 600 * scale) / 2 ))
# Keyboard focus follows the pointer without a window manager: point at the title, then Enter; then a bar click.
xdotool mousemove --window "$wid" $((offx + 400 * scale)) $((offy + 300 * scale)) sleep 0.3 key Return sleep 2
xdotool mousemove --window "$wid" $((offx + 498 * scale)) $((offy + 80 * scale)) click 1 sleep 0.5
xdotool mousemove --window "$wid" $((offx + 700 * scale)) $((offy + 300 * scale))
sleep "$SETTLE_SECONDS"

children=$(pgrep -P "$APID" || true)
declare -A before
for pid in $APID $children; do before[$pid]=$(cpu_ticks "$pid"); done
sleep "$IDLE_SECONDS"
printf "%-10s %8s %6s %9s %9s\n" process cpu_% state rss_MB own_MB
printf "%-10s %8s %6s %9s %9s\n" velmora "$(percent $(( $(cpu_ticks "$APID") - ${before[$APID]} )))" "$(state "$APID")" \
  "$(awk -v k="$(status_kb "$APID" VmRSS)" 'BEGIN {printf "%.1f", k / 1024}')" "-"
total=0
for pid in $children; do
  used=$(( $(cpu_ticks "$pid") - ${before[$pid]} ))
  total=$(( total + used ))
  printf "%-10s %8s %6s %9s %9s\n" "renderer" "$(percent "$used")" "$(state "$pid")" \
    "$(awk -v k="$(status_kb "$pid" VmRSS)" 'BEGIN {printf "%.1f", k / 1024}')" \
    "$(awk -v k="$(status_kb "$pid" RssAnon)" 'BEGIN {printf "%.1f", k / 1024}')"
done
echo "renderers: $(echo "$children" | wc -w), together $(percent "$total") % of a core over ${IDLE_SECONDS}s" \
  "(state T: stopped while waiting; load $(cut -d' ' -f1-3 /proc/loadavg))"
