#!/bin/sh
# private_udev.sh RULES SYSPATH COMMAND [ARG...]
#
# Lets udev take the emulated input device at SYSPATH in as it takes a new
# device, then runs COMMAND (a libinput tool) where it finds it so, without
# touching the machine: everything runs in a private mount namespace, where
# /run (udev's database) is a fresh tmpfs, /dev an overlay whose changes go
# there too, and /etc/udev/rules.d holds only RULES ("-" for none) beside
# the rules the udev package ships. The namespace and all it holds go with
# the last process in it.
#
# udevadm and COMMAND run with LD_PRELOAD=$PRIVATE_UDEV_PRELOAD (the
# testbed's preloads) and the UMOCKDEV_DIR of the environment; the mounts
# run without them, so that they see the machine's own /dev.
# Needs root (CAP_SYS_ADMIN); says so and ends with 77 without it.
set -eu

if [ "${PRIVATE_UDEV_INSIDE:-}" != 1 ]; then
  if ! unshare --mount true 2>/dev/null; then
    echo "private_udev.sh: no private mount namespace here (it needs root)" >&2
    exit 77
  fi
  PRIVATE_UDEV_INSIDE=1 exec unshare --mount --propagation private "$0" "$@"
fi
[ $# -ge 3 ] || { echo "usage: private_udev.sh RULES SYSPATH COMMAND..." >&2; exit 2; }
rules=$1 syspath=$2
shift 2

mount -t tmpfs tmpfs /run
mkdir -p /run/private-udev/dev /run/private-udev/work /run/private-udev/pts /run/private-udev/shm
# Mounts below /dev are not part of the overlay's lower layer: keep them.
mount --bind /dev/pts /run/private-udev/pts
mount --bind /dev/shm /run/private-udev/shm
mount -t overlay overlay \
  -o lowerdir=/dev,upperdir=/run/private-udev/dev,workdir=/run/private-udev/work /dev
mount --bind /run/private-udev/pts /dev/pts
mount --bind /run/private-udev/shm /dev/shm
mkdir -p /etc/udev/rules.d
mount -t tmpfs tmpfs /etc/udev/rules.d
[ "$rules" = - ] || cp "$rules" /etc/udev/rules.d/

LD_PRELOAD=$PRIVATE_UDEV_PRELOAD udevadm test --action=add "$syspath" 2>/run/private-udev/udevadm.log |
  sed 's/^/udevadm: /'
LD_PRELOAD=$PRIVATE_UDEV_PRELOAD exec "$@"
