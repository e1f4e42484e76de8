#!/usr/bin/env bash
# Installs a build into a temporary DESTDIR under /usr and checks the tree the package is made of:
# both programs, their man pages naming every long option of the installed program's --help (and
# of each pagerctl verb's), the desktop entry, the icons, the metainfo (valid together, for
# AppStream), the udev rule, the copyright, the user guide and the examples.
# Usage: installed-tree.sh BUILD_DIR
set -euo pipefail

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$1" --prefix /usr >/dev/null
usr=$dest/usr
fail() {
  echo "installed-tree: $*" >&2
  exit 1
}

icons=share/icons/hicolor
for file in bin/pagerprog bin/pagerctl share/man/man1/pagerprog.1.gz share/man/man1/pagerctl.1.gz \
  share/applications/pagerprog.desktop share/metainfo/org.example.pagerprog.metainfo.xml \
  $icons/scalable/apps/pagerprog.svg $icons/{48x48,128x128,256x256}/apps/pagerprog.png \
  lib/udev/rules.d/60-pagerprog.rules share/doc/pagerprog/{copyright,user-guide.md} \
  share/doc/pagerprog/examples/english-pager.json share/doc/pagerprog/screenshots/address-en.png; do
  [ -s "$usr/$file" ] || fail "$file is missing"
done
for size in 48 128 256; do
  file -b "$usr/$icons/${size}x$size/apps/pagerprog.png" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size}x$size icon is not a PNG of that size"
done
grep -q '^SUBSYSTEM=="usb".*TAG+="uaccess"' "$usr/lib/udev/rules.d/60-pagerprog.rules" ||
  fail "the udev rule does not grant the programmer to the user at the seat"
[ -z "$(find "$dest" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
version=$("$usr/bin/pagerctl" --version)
grep -q "<release version=\"${version#pagerctl }\"" "$usr/share/metainfo/org.example.pagerprog.metainfo.xml" ||
  fail "the metainfo has no release for version ${version#pagerctl }"
appstreamcli validate-tree --no-net "$usr" >/dev/null || fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net "$usr")"

# Every long option the help of the installed program names is in its man page.
long_options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }
check_man_page() {
  local text
  text=$(zcat "$usr/share/man/man1/$1.1.gz" | sed 's/\\-/-/g')
  while read -r option; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || fail "$1.1 does not mention $option"
  done
}
"$usr/bin/pagerprog" --help | long_options | check_man_page pagerprog
pagerctl=$usr/bin/pagerctl
verbs=$("$pagerctl" --help | sed -n '/^Verbs:/,$p' | awk '/^  [a-z]/ {print $1}')
[ -n "$verbs" ] || fail "pagerctl --help lists no verbs"
{
  "$pagerctl" --help
  for verb in $verbs; do "$pagerctl" "$verb" --help; done
} | long_options | check_man_page pagerctl
