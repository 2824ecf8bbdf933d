#!/usr/bin/env bash
# Installs the build tree into a temporary root and builds the Debian package from it, checks
# the desktop files with the desktop's own validators and the package with lintian, and starts
# the program from the unpacked package.
# usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

id=com.kivo.quorvex
installed=(
  bin/quorvex
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/man/man1/quorvex.1
  share/doc/quorvex/html/quorvex.html
  share/doc/quorvex/html/quorvex_en.html
  share/quorvex/translations/quorvex_en.qm
)
sizes=(16 22 24 32 48 64 128 256)
for s in "${sizes[@]}"; do installed+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/root/usr
for f in "${installed[@]}"; do [ -f "$root/$f" ] || fail "not installed: $f"; done

# Each icon is a PNG of its folder's size (width and height are bytes 16 to 23).
for s in "${sizes[@]}"; do
  png=$root/share/icons/hicolor/${s}x${s}/apps/$id.png
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  [ "$(od -An -j16 -N8 -tu1 "$png" | tr -s ' ')" = " 0 0 $((s >> 8)) $((s & 255)) 0 0 $((s >> 8)) $((s & 255))" ] ||
    fail "$png is not ${s}x${s}"
done

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry"
# Pedantic: even a hint fails the test.
report=$(appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml") || fail "metainfo: $report"
! grep -qE '^[EWIP]:' <<<"$report" || fail "metainfo: $report"

# The file types: the shared MIME database built from the installed rule maps both endings.
cp -r "$root/share/mime" "$tmp/mime"
update-mime-database "$tmp/mime"
grep -qx '50:application/x-quorvex-results:\*.bmk' "$tmp/mime/globs2" || fail ".bmk has no type"
grep -qx '50:application/x-quorvex-settings:\*.tst' "$tmp/mime/globs2" || fail ".tst has no type"
grep -q "MimeType=application/x-quorvex-results;application/x-quorvex-settings;" \
  "$root/share/applications/$id.desktop" || fail "the desktop entry does not open the types"

man -l "$root/share/man/man1/quorvex.1" >/dev/null 2>"$tmp/man.err" || fail "man page"
[ ! -s "$tmp/man.err" ] || fail "man page: $(cat "$tmp/man.err")"

(cd "$build" && cpack -G DEB -B "$tmp/pkg" >/dev/null) || fail "cpack"
debs=("$tmp"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package"
dpkg-deb -c "${debs[0]}" | awk '{print $6}' | sed 's|^\./usr/||' >"$tmp/contents"
# The package holds what is installed, its manual page compressed, and what Debian asks of it.
packaged=("${installed[@]/%quorvex.1/quorvex.1.gz}" share/doc/quorvex/copyright share/doc/quorvex/changelog.Debian.gz)
for f in "${packaged[@]}"; do grep -qx "$f" "$tmp/contents" || fail "not in the package: $f"; done
[ "$(dpkg-deb -f "${debs[0]}" Package)" = quorvex ] || fail "package name"
# Any error or warning fails; lintian only advises against root, for packages it cannot trust.
lintian --allow-root --fail-on error,warning "${debs[0]}" >"$tmp/lintian" 2>&1 || fail "lintian: $(cat "$tmp/lintian")"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for p in libqt6widgets6 qt6-qpa-plugins libqt6sql6-sqlite; do grep -q "$p" <<<"$depends" || fail "the package does not depend on $p"; done

dpkg-deb -x "${debs[0]}" "$tmp/unpacked"
# The package's version is the program's and the changelog's latest entry's.
package_version=$(dpkg-deb -f "${debs[0]}" Version)
latest=$(zcat "$tmp/unpacked/usr/share/doc/quorvex/changelog.Debian.gz" | head -n 1)
[[ $latest == "quorvex ($package_version) "* ]] || fail "package $package_version, changelog: $latest"
version=$("$tmp/unpacked/usr/bin/quorvex" --version) || fail "the packaged program"
[ "$version" = "quorvex ${package_version%-*}" ] || fail "the packaged program says '$version' in $package_version"
# The packaged program finds its English texts beside itself.
status=0
QT_QPA_PLATFORM=offscreen "$tmp/unpacked/usr/bin/quorvex" --language en "$tmp/absent.txt" 2>"$tmp/run.err" || status=$?
[ "$status" -eq 1 ] && grep -q "^quorvex: Cannot open $tmp/absent.txt\.$" "$tmp/run.err" ||
  fail "the packaged program in English: $(cat "$tmp/run.err")"
echo "installed ${#installed[@]} files; package $(basename "${debs[0]}") runs"
