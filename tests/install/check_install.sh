#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop expects there: the program, a valid desktop
# entry, icons of the right sizes, valid AppStream data, a manual page groff reads without warnings, README, licence,
# and the collection of textures where the installed program looks for it.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/velmora-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velmora share/applications/velmora.desktop share/metainfo/velmora.metainfo.xml \
         share/man/man1/velmora.1 share/doc/velmora/README.md share/doc/velmora/LICENSE; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"

# The program looks for the collection at ../share/velmora/collection from its own folder.
collection="$prefix/bin/../share/velmora/collection"
[ -d "$build/collection" ] || fail "the build has no collection"
diff -r "$build/collection" "$collection" >/dev/null || fail "the collection is not installed whole"

# PNG header: width and height are the big-endian words at bytes 16 and 20.
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

desktop-file-validate "$prefix/share/applications/velmora.desktop" || fail "desktop entry"
grep -qx 'Exec=velmora %f' "$prefix/share/applications/velmora.desktop" || fail "desktop entry runs another program"
appstreamcli validate --no-net "$prefix/share/metainfo/velmora.metainfo.xml" >/dev/null || fail "metainfo"
warnings=$(groff -man -z -ww "$prefix/share/man/man1/velmora.1" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"

# One version everywhere: the program, the manual page and the AppStream release.
version=$("$prefix/bin/velmora" --version | sed 's/^velmora //')
grep -q "\"velmora $version\"" "$prefix/share/man/man1/velmora.1" || fail "manual page version"
grep -q "release version=\"$version\"" "$prefix/share/metainfo/velmora.metainfo.xml" || fail "metainfo version"
grep -q "Hershey" "$prefix/share/doc/velmora/README.md" || fail "README lost the Hershey acknowledgement"
echo "installed and checked in $prefix"
