#!/usr/bin/env bash
# install_package_test.sh BUILD VERSION BINDIR COMPONENTDIR DATADIR
# `cmake --install` into a staging folder (DESTDIR) and `cpack -G DEB`, then: the installed tree,
# its desktop entry, icons and metadata; the installed program creating the three component
# objects by class identity for a user who never registered them; the package's fields, its
# contents, and the same check on the program unpacked from it.
set -euo pipefail
build=$1 version=$2 bindir=$3 componentdir=$4 datadir=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/albryn-install-XXXXXX")
[ -n "${ALBRYN_KEEP_TEST_FILES:-}" ] || trap 'rm -rf "$work"' EXIT
work=$(realpath "$work")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the program under root (an installed tree) as a user with an empty home: no class registry
# of their own, no environment that names one.
run_as_new_user() {
  local root=$1
  shift
  mkdir -p "$work/home"
  env -i HOME="$work/home" PATH=/usr/bin:/bin "$root/$bindir/albryn" "$@"
}

# Every component object is created, each from the library installed under root.
check_components() {
  local root=$1 out
  out=$(run_as_new_user "$root" --components) || fail "albryn --components under $root failed: $out"
  for library in TesselDLL:libTesselDLL.so KestrelDLL:libKestrelDLL.so Plover:libPlover.so; do
    local name=${library%%:*} file=${library#*:}
    [ "$(awk -v name="$name" '$1 == name { print $3 }' <<<"$out")" = "$root/$componentdir/$file" ] ||
      fail "$name was not created from $root/$componentdir/$file: $out"
  done
  [ -z "$(ls -A "$work/home")" ] || fail "the program wrote into the user's home: $(find "$work/home")"
}

echo "== install into a staging folder"
stage=$work/stage
prefix=/usr/local
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
root=$stage$prefix

for program in albryn albryn-window albryn-regsvr; do
  [ -x "$root/$bindir/$program" ] || fail "$bindir/$program is not installed"
done
for file in libTesselDLL.so libKestrelDLL.so libPlover.so classes.reg; do
  [ -f "$root/$componentdir/$file" ] || fail "$componentdir/$file is not installed"
done
[ ! -e "$root/$componentdir/classes.reg.lock" ] || fail "the registry's lock file was installed"
# The registry names its libraries by file name, so that it holds wherever the tree is unpacked.
registered=$(grep -v '^#' "$root/$componentdir/classes.reg" | cut -f3 | sort -u | tr '\n' ' ')
[ "$registered" = "libKestrelDLL.so libPlover.so libTesselDLL.so " ] ||
  fail "the installed registry names other libraries: $registered"
! grep -rlF "$stage" "$stage" || fail "installed files name the staging folder"

echo "== desktop entry, project file type, icons, metadata"
desktop=$root/$datadir/applications/albryn.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/$bindir/$exec_program" ] || fail "the desktop entry starts $exec_program, which is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 24 32 48 64 128 256; do
  png=$root/$datadir/icons/hicolor/${size}x${size}/apps/$icon.png
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] || fail "no ${size}x${size} icon $png"
done
mime_type=$(sed -n 's/^MimeType=\([^;]*\);/\1/p' "$desktop")
mkdir -p "$work/mime/packages"
cp "$root/$datadir/mime/packages/albryn.xml" "$work/mime/packages/"
XDG_DATA_DIRS=$work update-mime-database "$work/mime" || fail "the MIME type definition is not valid"
grep -qx "$mime_type:\*.alb" "$work/mime/globs" || fail "the desktop entry's $mime_type is not the .alb files' type"
# The project has no domain of its own to form a reverse-DNS identifier from.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$root/$datadir/metainfo/albryn.metainfo.xml" || fail "the AppStream metadata is not valid"

echo "== the installed program"
[ "$(run_as_new_user "$root" --version)" = "albryn $version" ] || fail "the installed program is not version $version"
check_components "$root"
# A user's own registration wins over the installed one.
mkdir -p "$work/home/.local/share/albryn"
plover_clsid=$(grep -P '\tPlover\.CPlover\t' "$root/$componentdir/classes.reg" | cut -f1)
printf '%s\tPlover.CPlover\t%s\n' "$plover_clsid" "$work/own/libPlover.so" >"$work/home/.local/share/albryn/classes.reg"
if out=$(run_as_new_user "$root" --components 2>&1); then fail "a user's own registration was passed over: $out"; fi
grep -qF "albryn: Plover: cannot load the component library $work/own/libPlover.so" <<<"$out" ||
  fail "the user's registration of Plover was not the one used: $out"
rm -rf "$work/home"

echo "== the Debian package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" || {
  cat "$work/cpack.log"
  fail "cpack failed"
}
deb=$(ls "$work/package"/albryn_"$version"_*.deb) || fail "no albryn_${version} package was made"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = albryn ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version)"
grep -qE '^.+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)" || fail "maintainer '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no description"
for library in libqt6widgets6 libqt6webenginecore6 libvips42 libsane1; do
  grep -qE "(^|, )$library( |,|$)" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in "./usr/$bindir/albryn" "./usr/$bindir/albryn-window" "./usr/$bindir/albryn-regsvr" "./usr/$componentdir/libTesselDLL.so" \
  "./usr/$componentdir/libKestrelDLL.so" "./usr/$componentdir/libPlover.so" "./usr/$componentdir/classes.reg" \
  "./usr/$datadir/applications/albryn.desktop" "./usr/$datadir/icons/hicolor/256x256/apps/albryn.png" \
  "./usr/$datadir/mime/packages/albryn.xml" "./usr/$datadir/metainfo/albryn.metainfo.xml"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
! grep -rlF "$work" "$unpacked" || fail "packaged files name the packaging folder"
check_components "$unpacked/usr"
echo "install and package: all checks passed"
