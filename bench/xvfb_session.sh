# xvfb_session.sh — sourced by the benchmarks of the real window with the program's path (or nothing) as $1: the
# program (build-release/velmora, built first, when no path is given), a scratch folder $work, a private Xvfb display
# of size $XSCREEN, and on exit the program in $APID and the display ended and the folder removed.
if [ -z "${1:-}" ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build build-release --target velmora -j"$(nproc)" >/dev/null
fi
BIN=$(realpath "${1:-build-release/velmora}")

work=$(mktemp -d)
XPID=""
APID=""
cleanup() {
  [ -n "$APID" ] && kill "$APID" 2>/dev/null && wait "$APID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to fd 3 once it accepts connections.
Xvfb -displayfd 3 -screen 0 "$XSCREEN" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
XPID=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
