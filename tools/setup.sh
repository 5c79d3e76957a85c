#!/usr/bin/env bash
# Installs what the program needs (Debian 12), builds it and starts it on the
# embedded database in a home folder (default: ~/ravadaza-home).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/common.sh"
install_packages
build_project "$here" "$here/build"
home=${RAVADAZA_HOME:-$HOME/ravadaza-home}
mkdir -p "$home"
cp -rn "$here/build/bin/." "$home/" 2>/dev/null || true
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "ravadaza needs a graphical display (X11 or Wayland) to show its windows; none is set (DISPLAY is empty)." >&2
  echo "Built into $here/build/bin; start it from a desktop session with: $here/build/bin/ravadaza --home $home" >&2
  exit 1
fi
exec "$here/build/bin/ravadaza" --home "$home"
