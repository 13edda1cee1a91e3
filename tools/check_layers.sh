#!/usr/bin/env bash
# Fails, naming the file and line, when a source file includes a header from a folder above its own, and, naming
# the modules, when the modules of one folder include each other in a circle (a module is NAME.h with NAME.cpp).
# The folders are layered platform < toolkit < editor < output < render < preview < gallery < recovery < shell:
# each may include only its own headers and those of the folders before it.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
order=(platform toolkit editor output render preview gallery recovery shell)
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
    echo "Includes must point down: $(printf '%s < ' "${order[@]}" | sed 's/ < $//')." >&2
    exit 1
fi

# Inside a folder: module A depends on module B when A.h or A.cpp includes "folder/B.h".
for dir in "${order[@]}" platform/sdl platform/headless; do
    [ -d "$src/$dir" ] || continue
    edges=$(grep -HE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$dir/[a-z_0-9]+\.h\"" "$src/$dir"/*.h "$src/$dir"/*.cpp \
                2>/dev/null |
            sed -E "s#^.*/([a-z_0-9]+)\.(h|cpp):.*\"$dir/([a-z_0-9]+)\.h\".*#\1 \3#" | awk '$1 != $2' || true)
    [ -n "$edges" ] || continue
    if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
        echo "$dir: modules include each other in a circle:" >&2
        grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /' >&2
        bad=1
    fi
done
if [ "$bad" -ne 0 ]; then
    echo "Put what both modules of a circle use in a module beneath both." >&2
    exit 1
fi
echo "layers: every include points down, and no folder's modules include each other in a circle"
