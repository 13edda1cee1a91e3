#!/usr/bin/env bash
# Fails, naming the file and line, when a source file includes a header from a folder above its own.
# The folders are layered platform < toolkit < editor < output < preview < shell: each may include only its own
# headers and those of the folders before it.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
order=(platform toolkit editor output preview shell)
rank() {
    local i
    for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}
bad=0
for dir in "${order[@]}"; do
    [ -d "$src/$dir" ] || continue
    own=$(rank "$dir")
    while IFS=: read -r file line text; do
        [ -n "$file" ] || continue
        included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
        if [ "$(rank "$included")" -gt "$own" ]; then
            echo "${file#"$src"/}:$line: $dir includes from $included, a layer above it: $text" >&2
            bad=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$src/$dir" || true)
done
if [ "$bad" -ne 0 ]; then
    echo "Includes must point down: platform < toolkit < editor < output < preview < shell." >&2
    exit 1
fi
echo "layers: every include points down"
