#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop expects there: the program, a valid desktop
# entry, icons of the right sizes, valid AppStream data, a manual page groff reads without warnings, README, licence,
# and the collection of textures where the installed program looks for it. Then the texture files' type as a desktop
# sees it in a scratch data home: the MIME database knows *.vtx in any letter case, and Velmora opens it.
# Then builds the Debian package and lets lintian judge it: no error and no warning.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/velmora-install-XXXXXX)
package=$(mktemp -d /tmp/velmora-package-XXXXXX)
home=$(mktemp -d /tmp/velmora-home-XXXXXX)
trap 'rm -rf "$prefix" "$package" "$home"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velmora share/applications/velmora.desktop share/metainfo/velmora.metainfo.xml \
         share/man/man1/velmora.1.gz share/doc/velmora/README.md share/doc/velmora/LICENSE \
         share/doc/velmora/copyright share/doc/velmora/changelog.gz share/mime/packages/velmora.xml \
         share/thumbnailers/velmora.thumbnailer; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"

# The program looks for the collection at ../share/velmora/collection from its own folder.
collection="$prefix/bin/../share/velmora/collection"
[ -d "$build/collection" ] || fail "the build has no collection"
diff -r "$build/collection" "$collection" >/dev/null || fail "the collection is not installed whole"

# PNG header: width and height are the big-endian words at bytes 16 and 20.
for size in 48 128 256; do
  for icon in apps/velmora.png mimetypes/application-x-velmora-texture.png; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/$icon"
    [ -f "$icon" ] || fail "no ${size}x${size} $(basename "$icon")"
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} $(basename "$icon") is $dims"
  done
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
grep -qx 'MimeType=application/x-velmora-texture;' "$prefix/share/applications/velmora.desktop" ||
  fail "the desktop entry does not open texture files"
grep -qx 'Exec=velmora --thumbnail %s %i %o' "$prefix/share/thumbnailers/velmora.thumbnailer" || fail "thumbnailer"
grep -qx 'MimeType=application/x-velmora-texture;' "$prefix/share/thumbnailers/velmora.thumbnailer" || fail "thumbnailer"

# The desktop's view from a scratch data home: what the package's triggers would run, then xdg-utils' own questions
# (asked without a desktop session, so they use the freedesktop databases and nothing of this machine's desktop).
desk() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS="$prefix/share:/usr/share" "$@"
}
desk update-mime-database "$prefix/share/mime" || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
printf '{\n  "Format": "Velmora texture",\n  "Version": 1\n}\n' > "$home/STONE.VTX"
cp "$home/STONE.VTX" "$home/stone.vtx"
printf '#declare STONE = texture { pigment { rgb 1 } }\n' > "$home/stones.inc"
for file in stone.vtx STONE.VTX; do
  type=$(desk xdg-mime query filetype "$home/$file")
  [ "$type" = application/x-velmora-texture ] || fail "xdg-mime takes $file for '$type'"
done
type=$(desk xdg-mime query filetype "$home/stones.inc")
[ "$type" != application/x-velmora-texture ] || fail "include files are claimed as texture files"
default=$(desk xdg-mime query default application/x-velmora-texture)
[ "$default" = velmora.desktop ] || fail "xdg-mime opens texture files with '$default'"
echo "installed and checked in $prefix"

# The Debian package: stripped program, compressed manual page and changelog, a copyright file; lintian has the
# last word (errors and warnings fail; its notes about running as root are no tags).
(cd "$build" && cpack -G DEB -B "$package" >/dev/null) || fail "cpack could not build the package"
deb=$(ls "$package"/velmora_*.deb)
tags=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] || fail "lintian: $tags"
echo "package $(basename "$deb") passes lintian"
