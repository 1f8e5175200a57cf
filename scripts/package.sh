#!/usr/bin/env bash
# Builds the Debian package from this source tree and puts it into build/:
#
#   bash scripts/package.sh        # build/gallery_<version>_<arch>.deb,
#                                  # build/gallery-boardsim_<version>_<arch>.deb
#                                  # and build/gallery-pointer_<version>_<arch>.deb
#
# DEBFULLNAME and DEBEMAIL, as dch takes them, put the one who builds the
# packages in their Maintainer field and changelog in place of the project's.
#
# Installs the package's build dependencies (debian/control) first, through
# sudo when not root. The build runs with debhelper in a copy of the tree
# (build/package/), since dpkg-buildpackage writes into debian/ and into the
# folder above the source; it builds the programs, man pages and desktop
# files only, not the tests. Install the result with
#   sudo apt install ./build/gallery_*.deb ./build/gallery-boardsim_*.deb
# and, for boardpointer, ./build/gallery-pointer_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$root/build/package
source scripts/build-jobs.sh
jobs=$build_jobs

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
bash scripts/install-deps.sh package
"${sudo_cmd[@]}" apt-get build-dep -y -qq --no-install-recommends ./ </dev/null

# The files git knows of or would add (so not the build folders); all of
# them but build*/ when this is not a git checkout.
rm -rf "$work"
mkdir -p "$work/gallery"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$work/gallery"
else
  tar --exclude='./build*' --exclude='./_build*' -cf - . | tar -xf - -C "$work/gallery"
fi

if [ -n "${DEBFULLNAME:-}" ] || [ -n "${DEBEMAIL:-}" ]; then
  maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
  name=${DEBFULLNAME:-${maintainer% <*}}
  email=${DEBEMAIL:-${maintainer##*<}}
  email=${email%>}
  sed -i "s|^Maintainer: .*|Maintainer: $name <$email>|" "$work/gallery/debian/control"
  sed -i "s|^ -- .* <[^>]*>  | -- $name <$email>  |" "$work/gallery/debian/changelog"
fi

(cd "$work/gallery" && dpkg-buildpackage --build=binary --no-sign -J"$jobs") >"$work/build.log" 2>&1 || {
  tail -n 60 "$work/build.log"
  echo "package: dpkg-buildpackage failed (whole log: $work/build.log)"
  exit 1
}

rm -f "$root"/build/gallery_*.deb "$root"/build/gallery-boardsim_*.deb "$root"/build/gallery-pointer_*.deb
debs=("$work"/gallery_*.deb "$work"/gallery-boardsim_*.deb "$work"/gallery-pointer_*.deb)
cp "${debs[@]}" "$root/build/"
for deb in "${debs[@]}"; do echo "package: build/${deb##*/}"; done
