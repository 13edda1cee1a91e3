#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop expects there: the program, a valid desktop
# entry, icons of the right sizes, valid AppStream data, a manual page groff reads without warnings, README, licence,
# and the collection of textures where the installed program looks for it.
# Then builds the Debian package and lets lintian judge it: no error and no warning.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/velmora-install-XXXXXX)
package=$(mktemp -d /tmp/velmora-package-XXXXXX)
trap 'rm -rf "$prefix" "$package"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velmora share/applications/velmora.desktop share/metainfo/velmora.metainfo.xml \
         share/man/man1/velmora.1.gz share/doc/velmora/README.md share/doc/velmora/LICENSE \
         share/doc/velmora/copyright share/doc/velmora/changelog.gz; do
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
warnings=$(zcat "$prefix/share/man/man1/velmora.1.gz" | groff -man -z -ww 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"

# One version everywhere: the program, the manual page and the AppStream release.
version=$("$prefix/bin/velmora" --version | sed 's/^velmora //')
zgrep -q "\"velmora $version\"" "$prefix/share/man/man1/velmora.1.gz" || fail "manual page version"
zgrep -q "^velmora ($version)" "$prefix/share/doc/velmora/changelog.gz" || fail "changelog version"
grep -q "release version=\"$version\"" "$prefix/share/metainfo/velmora.metainfo.xml" || fail "metainfo version"
grep -q "Hershey" "$prefix/share/doc/velmora/README.md" || fail "README lost the Hershey acknowledgement"
echo "installed and checked in $prefix"

# The Debian package: stripped program, compressed manual page and changelog, a copyright file; lintian has the
# last word (errors and warnings fail; its notes about running as root are no tags).
(cd "$build" && cpack -G DEB -B "$package" >/dev/null) || fail "cpack could not build the package"
deb=$(ls "$package"/velmora_*.deb)
tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] || fail "lintian: $tags"
echo "package $(basename "$deb") passes lintian"
