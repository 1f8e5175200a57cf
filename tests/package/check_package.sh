#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built:
#   1. its tree, extracted into a scratch root, entry by entry against
#      package_files.txt, and what the files say: the udev rule, the desktop
#      entry and its icons, the metainfo, the man pages, the maintainer
#      scripts where udev is not running;
#   2. the validators: desktop-file-validate, appstreamcli, lintian;
#   3. the packaged game from the scratch root on a private Xvfb with the
#      emulated board, to its first calibration frame, ended with Escape;
#   4. where the machine allows it (root, gallery not installed already):
#      the package installed for real, the same run from /usr/bin, then
#      purged, and nothing of it left. The purge runs on every way out.
#
#   bash tests/package/check_package.sh [PACKAGE.deb]   # default build/gallery_*.deb
#
# The emulator's package, gallery-boardsim, and boardpointer's,
# gallery-pointer, are taken from beside it and checked, installed and
# purged with it.
#
# Step 3 and 4 run the installed-tree tests of the test build in build/
# (scripts/test.sh makes it; the test program is built there if missing).
# Not a CTest test: installing changes the machine, so CI runs it on its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
here=$root/tests/package

bash scripts/install-deps.sh package >/dev/null

if [ $# -gt 0 ]; then
  deb=$(readlink -f "$1")
else
  debs=("$root"/build/gallery_*.deb)
  deb=${debs[0]}
fi
[ -f "$deb" ] || { echo "check-package: no package $deb: run scripts/package.sh"; exit 1; }
sim_deb=$(dirname "$deb")/$(basename "$deb" | sed 's/^gallery_/gallery-boardsim_/')
[ -f "$sim_deb" ] || { echo "check-package: no package $sim_deb: run scripts/package.sh"; exit 1; }
pointer_deb=$(dirname "$deb")/$(basename "$deb" | sed 's/^gallery_/gallery-pointer_/')
[ -f "$pointer_deb" ] || { echo "check-package: no package $pointer_deb: run scripts/package.sh"; exit 1; }

# The test build: its pictures to compare with, its installed-tree tests.
install_tests=$root/build/tests/install/install_tests
if [ ! -x "$install_tests" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  jobs=$(nproc)
  [ "$jobs" -le 8 ] || jobs=8
  cmake --build build -j"$jobs" --target install_tests >/dev/null
fi

failures=0
fail() {
  echo "check-package: FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "check-package: ok: $*"; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/gallery-package-XXXXXX")
installed_by_us=0
cleanup() {
  if [ "$installed_by_us" -eq 1 ]; then
    echo "check-package: purging the installed package"
    DEBIAN_FRONTEND=noninteractive dpkg --purge gallery gallery-boardsim gallery-pointer </dev/null >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

version=$(dpkg-deb -f "$deb" Version)
tree=$scratch/root
mkdir -p "$tree"
dpkg-deb -x "$deb" "$tree"
dpkg-deb -x "$sim_deb" "$tree"
dpkg-deb -x "$pointer_deb" "$tree"
dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -e "$pointer_deb" "$scratch/pointer-control"

# --- 1. The tree -------------------------------------------------------------

# listing [PACKAGE.deb]: its entries as package_files.txt has them.
listing() {
  dpkg-deb --fsys-tarfile "${1:-$deb}" | tar -tvf - |
    awk '{ line = $1 " " substr($6, 3); for (i = 7; i <= NF; i++) line = line " " $i; print line }' |
    grep -v ' $' | LC_ALL=C sort -k2
}
if diff -u <(grep -v '^#' "$here/package_files.txt") <(listing) >"$scratch/tree.diff"; then
  pass "every entry in place with its mode"
else
  fail "the tree differs from package_files.txt (- expected, + packaged):"
  cat "$scratch/tree.diff"
fi
if diff -u <(grep -v '^#' "$here/package_files_boardsim.txt") <(listing "$sim_deb") >"$scratch/tree.diff"; then
  pass "every entry of gallery-boardsim in place with its mode"
else
  fail "gallery-boardsim differs from package_files_boardsim.txt (- expected, + packaged):"
  cat "$scratch/tree.diff"
fi
if diff -u <(grep -v '^#' "$here/package_files_pointer.txt") <(listing "$pointer_deb") >"$scratch/tree.diff"; then
  pass "every entry of gallery-pointer in place with its mode"
else
  fail "gallery-pointer differs from package_files_pointer.txt (- expected, + packaged):"
  cat "$scratch/tree.diff"
fi
# Write access to /dev/uinput (any program of the user could make a keyboard
# with it) comes only with gallery-pointer, which gallery suggests: apt
# installs what is recommended, not what is suggested.
if dpkg-deb -f "$deb" Suggests | grep -qw gallery-pointer &&
  ! dpkg-deb -f "$deb" Depends Recommends | grep -qw gallery-pointer; then
  pass "gallery suggests gallery-pointer, and neither needs nor recommends it"
else
  fail "gallery's relation to gallery-pointer: $(dpkg-deb -f "$deb" Depends Recommends Suggests | tr '\n' ' ')"
fi
for package in "$deb" "$sim_deb"; do
  if dpkg-deb -c "$package" | grep -qE 'uinput|boardpointer'; then
    fail "$(basename "$package") holds boardpointer's files: $(dpkg-deb -c "$package" | grep -E 'uinput|boardpointer')"
  else
    pass "$(basename "$package") gives no access to /dev/uinput"
  fi
done
# A player with a board gets no emulator: umockdev comes with gallery-boardsim,
# which gallery recommends.
if dpkg-deb -f "$deb" Depends | grep -qE 'umockdev|libumockdev'; then
  fail "gallery depends on the emulator's libraries: $(dpkg-deb -f "$deb" Depends)"
else
  pass "gallery does not depend on umockdev"
fi
dpkg-deb -f "$deb" Recommends | grep -qw gallery-boardsim && pass "gallery recommends gallery-boardsim" ||
  fail "gallery does not recommend gallery-boardsim"
dpkg-deb -f "$sim_deb" Depends | grep -qw umockdev && dpkg-deb -f "$sim_deb" Depends | grep -qw libumockdev0 &&
  pass "gallery-boardsim depends on umockdev and libumockdev0" ||
  fail "gallery-boardsim's dependencies: $(dpkg-deb -f "$sim_deb" Depends)"
owners=$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | awk '$2 != "root/root" { print $6 }')
[ -z "$owners" ] && pass "everything belongs to root" || fail "not owned by root: $owners"

# The pictures are the build's, drawn the same way (byte for byte); the font
# is fonts-wine's, through the link in the table.
for picture in crosshair_red.png crosshair_blue.png target.png; do
  cmp -s "$tree/usr/share/gallery/$picture" "$root/build/game/$picture" &&
    pass "$picture as the build draws it" || fail "$picture differs from build/game/$picture"
done
dpkg-deb -f "$deb" Depends | grep -qw fonts-wine && pass "depends on fonts-wine" ||
  fail "no dependency on fonts-wine"

rule=$(grep -v '^#' "$tree/usr/lib/udev/rules.d/70-kestova-board.rules" | grep -v '^$')
[ "$rule" = 'SUBSYSTEM=="usb", ATTR{idVendor}=="16c0", ATTR{idProduct}=="05dc", TAG+="uaccess"' ] &&
  pass "udev rule" || fail "udev rule is: $rule"

# The desktop entry: the menu's category, programs that the package has, an
# icon in every size it names, each of that size.
desktop=$tree/usr/share/applications/org.kestova.gallery.desktop
desktop_key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$desktop"; }
[ "$(desktop_key Categories)" = "Game;ArcadeGame;Shooter;" ] && pass "desktop entry under Game;ArcadeGame;Shooter;" ||
  fail "desktop entry categories: $(desktop_key Categories)"
[ "$(desktop_key Terminal)" = false ] || fail "desktop entry opens a terminal"
while read -r program _; do
  [ -x "$tree/usr/bin/$program" ] && pass "desktop entry runs usr/bin/$program" ||
    fail "desktop entry runs $program, which the package lacks"
done < <(sed -n 's/^Exec=//p' "$desktop")
icon=$(desktop_key Icon)
icons=("$tree"/usr/share/icons/hicolor/*/apps/"$icon".png)
[ -f "${icons[0]}" ] || fail "no icon $icon in the package"
for file in "${icons[@]}"; do
  [ -f "$file" ] || continue
  size=$(basename "$(dirname "$(dirname "$file")")")
  # A PNG's width and height: big-endian at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$file" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "${width}x${height}" = "$size" ] && pass "icon $size" || fail "icon in $size is ${width}x${height}"
done

# The metainfo describes this package: its desktop entry, its programs and
# its version.
metainfo=$tree/usr/share/metainfo/org.kestova.gallery.metainfo.xml
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" &&
  pass "metainfo launches the desktop entry" || fail "metainfo names another desktop entry"
for program in "$tree"/usr/bin/*; do
  grep -q "<binary>$(basename "$program")</binary>" "$metainfo" || fail "metainfo lacks binary $(basename "$program")"
done
# The licence: MIT, said alike in the metainfo and debian/copyright.
grep -q '<project_license>MIT</project_license>' "$metainfo" &&
  grep -q '^License: Expat$' "$tree/usr/share/doc/gallery/copyright" &&
  ! grep -qi 'unpublished' "$tree/usr/share/doc/gallery/copyright" &&
  pass "MIT licence in the metainfo and the copyright file" ||
  fail "the metainfo or the copyright file does not give the MIT licence"
newest_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
project_version=$(sed -n 's/^project(gallery VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$newest_release" = "$version" ] && [ "$project_version" = "$version" ] &&
  pass "version $version in the package, the metainfo and CMakeLists.txt" ||
  fail "versions differ: package $version, metainfo $newest_release, CMakeLists.txt $project_version"

# Man pages: one per program, named after it, rendering without a warning.
# A program with --help must not have an option the page leaves out.
programs_with_help=(boardcheck boardpointer boardprobe boardsim gallery)
for program in "$tree"/usr/bin/*; do
  name=$(basename "$program")
  pages=("$tree"/usr/share/man/man[16]/"$name".[16].gz)
  page=${pages[0]}
  if [ ! -f "$page" ]; then
    fail "no man page for $name"
    continue
  fi
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=all -l "$page" 2>"$scratch/man.warnings")
  [ -s "$scratch/man.warnings" ] && fail "$name's man page: $(cat "$scratch/man.warnings")"
  grep -q "^ *$name - " <<<"$text" && pass "man page $(basename "$page")" || fail "$name's man page has no NAME line"
  for with_help in "${programs_with_help[@]}"; do
    [ "$name" = "$with_help" ] || continue
    for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      grep -q -- "$option" <<<"$text" || fail "$name's man page lacks $option"
    done
  done
done

# Where udev is not running the scripts do nothing and say nothing: udevadm
# is never called.
if [ -S /run/udev/control ]; then
  echo "check-package: skipped: maintainer scripts without udev (udev runs here)"
else
  mkdir -p "$scratch/fakebin"
  printf '#!/bin/sh\necho "$@" >>"%s/udevadm.calls"\n' "$scratch" >"$scratch/fakebin/udevadm"
  chmod +x "$scratch/fakebin/udevadm"
  for control in control pointer-control; do
    for step in "postinst configure" "postrm remove" "postrm purge"; do
      script=${step%% *}
      # shellcheck disable=SC2086 # the step's argument
      if output=$(PATH="$scratch/fakebin:$PATH" sh "$scratch/$control/$script" ${step#* } 2>&1 </dev/null) &&
        [ -z "$output" ] && [ ! -e "$scratch/udevadm.calls" ]; then
        pass "$control $step without udev: silent"
      else
        fail "$control $step without udev: status or output or udevadm called: $output $(cat "$scratch/udevadm.calls" 2>/dev/null)"
      fi
    done
  done
fi
# Where udev runs, the scripts reload its rules, and postinst replays the
# board's events; in a chroot they keep quiet. Tried in a mount namespace of
# its own, whose /run holds a stand-in for udev's control socket, with the
# udevadm that notes its calls and an ischroot that answers as told (the
# real one takes any mount namespace of its own for a chroot).
udev_socket='use IO::Socket::UNIX; IO::Socket::UNIX->new(Type => SOCK_STREAM, Local => "/run/udev/control", Listen => 1) or die "$!"'
if [ "$(id -u)" -ne 0 ] || ischroot ||
  ! unshare --mount --propagation private sh -c 'mount -t tmpfs none /run' >/dev/null 2>&1; then
  echo "check-package: skipped: maintainer scripts with udev (needs root, mount namespaces, no chroot)"
else
  mkdir -p "$scratch/fakebin"
  printf '#!/bin/sh\necho "$@" >>"%s/udevadm.calls"\n' "$scratch" >"$scratch/fakebin/udevadm"
  printf '#!/bin/sh\n[ -e "%s/in-chroot" ]\n' "$scratch" >"$scratch/fakebin/ischroot"
  chmod +x "$scratch/fakebin/udevadm" "$scratch/fakebin/ischroot"
  while IFS='|' read -r control step where expected; do
    rm -f "$scratch/udevadm.calls" "$scratch/in-chroot"
    [ "$where" = chroot ] && touch "$scratch/in-chroot"
    # shellcheck disable=SC2016 # expanded by the inner shell
    output=$(unshare --mount --propagation private sh -c '
      mount -t tmpfs none /run && mkdir /run/udev && perl -e "$1" &&
        PATH="$2:$PATH" sh "$3" "$4"' check "$udev_socket" "$scratch/fakebin" \
      "$scratch/$control/${step%% *}" "${step#* }" 2>&1 </dev/null) && status=0 || status=$?
    calls=$(paste -sd '|' "$scratch/udevadm.calls" 2>/dev/null || true)
    if [ "$status" -eq 0 ] && [ -z "$output" ] && [ "$calls" = "$expected" ]; then
      pass "$control $step with udev, $where: udevadm ${calls:-not called}"
    else
      fail "$control $step with udev, $where: status $status, output '$output', udevadm calls '$calls', expected '$expected'"
    fi
  done <<'CALLS'
control|postinst configure|machine|control --reload-rules|trigger --subsystem-match=usb --attr-match=idVendor=16c0 --attr-match=idProduct=05dc
control|postrm remove|machine|control --reload-rules
control|postrm purge|machine|
control|postinst configure|chroot|
control|postrm remove|chroot|
pointer-control|postinst configure|machine|control --reload-rules|trigger --subsystem-match=misc --sysname-match=uinput
pointer-control|postrm remove|machine|control --reload-rules
pointer-control|postrm purge|machine|
pointer-control|postinst configure|chroot|
pointer-control|postrm remove|chroot|
CALLS
fi

# --- 2. Validators -----------------------------------------------------------

desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop-file-validate"
appstreamcli validate --no-net --strict --pedantic "$metainfo" && pass "appstreamcli validate" ||
  fail "appstreamcli validate"
# lintian warns when it runs as root; that line is not about the package.
# Info tags fail too: each is mended, or overridden with its reason.
if lintian --fail-on error,warning,info --display-info --pedantic \
  "$deb" "$sim_deb" "$pointer_deb" >"$scratch/lintian.out" 2>&1; then
  pass "lintian: $(grep -c -E '^[EWIPX]: ' "$scratch/lintian.out" || true) tag(s)"
else
  fail "lintian"
fi
grep -v 'running with root privileges' "$scratch/lintian.out" || true

# --- 3. The packaged game from the scratch root ------------------------------

# The launcher through a link, the rule, the game on Xvfb to its first
# calibration frame and out with Escape. (The staging tree's file table does
# not apply: the package compresses README.md.)
installed_tree_tests='InstalledGame.*:InstalledUdevRule.*:InstalledUserUnit.*:InstalledLauncher.*'
run_installed_tree_tests() {
  env -u DISPLAY GALLERY_INSTALLED_PREFIX="$1" "$install_tests" --gtest_filter="$installed_tree_tests" \
    --gtest_brief=1 </dev/null
}
# The tools on the emulated board of the same tree: boardprobe prints the
# board's default answer until stopped; boardcheck measures and judges (its
# verdicts depend on the machine's load, so any verdict will do).
run_tools() {
  local prefix=$1 output status
  output=$(timeout --foreground --preserve-status -s INT 5 "$prefix/bin/boardsim" -- "$prefix/bin/boardprobe" 2>&1 </dev/null) && status=0 || status=$?
  if [ "$status" -eq 0 ] && grep -qx '43 48 48 48 46 48 48 32 ' <<<"$output"; then
    pass "boardprobe reads the emulated board ($prefix)"
  else
    fail "boardprobe ($prefix), status $status: $output"
  fi
  output=$(timeout 30 "$prefix/bin/boardsim" -- "$prefix/bin/boardcheck" --seconds 1 2>&1 </dev/null) && status=0 ||
    status=$?
  if { [ "$status" -eq 0 ] || [ "$status" -eq 3 ]; } && grep -q '^verdict: ' <<<"$output"; then
    pass "boardcheck measures the emulated board ($prefix)"
  else
    fail "boardcheck ($prefix), status $status: $output"
  fi
  # boardpointer on the emulated board, XTest asked for and no display: the
  # one line that says what is missing (uinput might open on some machines).
  output=$(env -u DISPLAY timeout 30 "$prefix/bin/boardsim" -- "$prefix/bin/boardpointer" --backend xtest 2>&1 </dev/null) && status=0 ||
    status=$?
  if [ "$status" -eq 1 ] && grep -qx 'boardpointer: no way to move the pointer: xtest: DISPLAY is not set' <<<"$output"; then
    pass "boardpointer finds the emulated board and says what is missing ($prefix)"
  else
    fail "boardpointer ($prefix), status $status: $output"
  fi
}
# The package's dependencies are the system's: fonts-wine's font, so that
# the font link resolves inside the scratch root as it does when installed.
mkdir -p "$tree/usr/share/wine/fonts"
ln -s /usr/share/wine/fonts/tahoma.ttf "$tree/usr/share/wine/fonts/tahoma.ttf"
run_installed_tree_tests "$tree/usr" && pass "the game from the extracted package" ||
  fail "the game from the extracted package"
run_tools "$tree/usr"

# --- 4. Installed for real, then purged --------------------------------------

package_paths() { { listing; listing "$sim_deb"; listing "$pointer_deb"; } | awk '{ print "/" $2 }' | sed 's,/$,,'; }
if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: skipped: installing for real (needs root)"
elif dpkg-query -W -f='${db:Status-Status}' gallery 2>/dev/null | grep -qv '^not-installed$'; then
  echo "check-package: skipped: installing for real (gallery is installed here already; left alone)"
else
  echo "check-package: installing $deb, $sim_deb and $pointer_deb"
  installed_by_us=1
  # Waits for other dpkg work to end rather than failing.
  if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" "$sim_deb" "$pointer_deb" </dev/null >"$scratch/apt.log" 2>&1; then
    pass "installed"
    command -v gallery | grep -qx /usr/bin/gallery && pass "gallery is /usr/bin/gallery" ||
      fail "gallery on PATH is $(command -v gallery)"
    man -w boardprobe >/dev/null 2>&1 && pass "man boardprobe finds the page" || fail "man boardprobe finds no page"
    run_installed_tree_tests /usr && pass "the installed game from /usr/bin" || fail "the installed game"
    run_tools /usr
  else
    cat "$scratch/apt.log"
    fail "apt-get install"
  fi
  DEBIAN_FRONTEND=noninteractive dpkg --purge gallery gallery-boardsim gallery-pointer </dev/null >"$scratch/purge.log" 2>&1 || {
    cat "$scratch/purge.log"
    fail "dpkg --purge gallery gallery-boardsim gallery-pointer"
  }
  installed_by_us=0
  # Left: the folders that other packages share (usr/share/icons/...).
  left=()
  while read -r path; do
    if [ -L "$path" ] || [ -f "$path" ]; then
      left+=("$path")
    elif [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1 && [ -z "$(ls -A "$path")" ]; then
      left+=("$path/")
    fi
  done < <(package_paths)
  ls /var/lib/dpkg/info/gallery.* >/dev/null 2>&1 && left+=(/var/lib/dpkg/info/gallery.*)
  ls /var/lib/dpkg/info/gallery-boardsim.* >/dev/null 2>&1 && left+=(/var/lib/dpkg/info/gallery-boardsim.*)
  ls /var/lib/dpkg/info/gallery-pointer.* >/dev/null 2>&1 && left+=(/var/lib/dpkg/info/gallery-pointer.*)
  for folder in /usr/share/gallery /usr/libexec/gallery /usr/share/doc/gallery /usr/share/doc/gallery-boardsim \
    /usr/share/doc/gallery-pointer; do
    [ -e "$folder" ] && left+=("$folder")
  done
  for package in gallery gallery-boardsim gallery-pointer; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$' &&
      left+=("dpkg status of $package")
  done
  [ ${#left[@]} -eq 0 ] && pass "purged: nothing left" || fail "left after the purge: ${left[*]}"
fi

if [ "$failures" -gt 0 ]; then
  echo "check-package: $failures check(s) FAILED"
  exit 1
fi
echo "check-package: all checks passed ($(basename "$deb"), $(basename "$sim_deb"), $(basename "$pointer_deb"))"
