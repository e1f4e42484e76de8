#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR and checks, with the desktop's own tools, that a pager
# image is one to the desktop: the installed MIME type, merged into a copy of the system's types
# as the package's installation merges it, names a .sav that pagerctl wrote
# application/x-pagerprog-image, not the statistics data file that *.sav alone means; the type
# has the installed icon; and the installed desktop entry, which takes the file it is given, is
# the application that opens it on a double click.
# Usage: mime-type.sh BUILD_DIR
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR=$work/dest cmake --install "$1" --prefix /usr >/dev/null
usr=$work/dest/usr
fail() {
  echo "mime-type: $*" >&2
  exit 1
}

type=application/x-pagerprog-image
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications"
cp /usr/share/mime/packages/freedesktop.org.xml "$usr/share/mime/packages/pagerprog.xml" "$data/mime/packages/"
update-mime-database "$data/mime"
cp "$usr/share/applications/pagerprog.desktop" "$data/applications/"
update-desktop-database "$data/applications"
# Only this copy of the types and applications, as a desktop without its own session sees them.
desktop() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME="$data" XDG_DATA_DIRS="$work/none" \
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/none" "$@"
}

"$usr/bin/pagerctl" build "$usr/share/doc/pagerprog/examples/english-pager.json" -o "$work/pager.sav" --stamp keep
found=$(desktop xdg-mime query filetype "$work/pager.sav")
[ "$found" = "$type" ] || fail "a pager image is $found, not $type"

icon=$(sed -n "s|^$type:||p" "$data/mime/icons")
[ -n "$icon" ] || fail "$type names no icon"
for file in scalable/mimetypes/$icon.svg {48x48,128x128,256x256}/mimetypes/$icon.png; do
  [ -s "$usr/share/icons/hicolor/$file" ] || fail "the icon of $type, hicolor/$file, is missing"
done

opener=$(desktop xdg-mime query default "$type")
[ "$opener" = pagerprog.desktop ] || fail "a double click on a pager image opens ${opener:-nothing}, not pagerprog"
grep -q '^Exec=pagerprog %f$' "$usr/share/applications/pagerprog.desktop" ||
  fail "the desktop entry does not give pagerprog the file"
