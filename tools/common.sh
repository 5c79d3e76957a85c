# Shared steps of setup.sh and test.sh.
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
 libgl-dev libquazip1-qt6-dev libicu-dev libsodium-dev fonts-wqy-microhei
 libgtest-dev libgmock-dev libbenchmark-dev postgresql-15 sqlite3
 python3-xlrd python3-openpyxl python3-xlwt libspreadsheet-writeexcel-perl libreoffice-calc-nogui
 poppler-utils"
# Unihan's readings of every character (the picker's table of initials, made at
# build time by python3), Qt's own Chinese translation (standard buttons and
# file dialogs).
PACKAGES="$PACKAGES python3 unicode-data qt6-translations-l10n"
# Building and checking the Debian package.
PACKAGES="$PACKAGES dpkg-dev desktop-file-utils"

install_packages() {
  local missing=""
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
  fi
}

build_project() {
  local src=$1 build=$2
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$(nproc)"
}

PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR=""

start_test_postgres() {
  PG_PORT=${RAVADAZA_PG_PORT:-54329}
  PG_DIR=$(mktemp -d /tmp/ravadaza-pg.XXXXXX)
  local run_as=""
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$PG_DIR"
    run_as="su postgres -s /bin/sh -c"
  else
    run_as="sh -c"
  fi
  $run_as "$PG_BIN/initdb -D $PG_DIR/data -E UTF8 --locale=C.UTF-8 -A trust -U postgres" >/dev/null
  $run_as "$PG_BIN/pg_ctl -D $PG_DIR/data -l $PG_DIR/log -o \"-p $PG_PORT -k $PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200\" -w start" >/dev/null
  export RAVADAZA_TEST_PG="host=127.0.0.1;port=$PG_PORT;user=postgres"
  echo "PostgreSQL test server on 127.0.0.1:$PG_PORT"
}

stop_test_postgres() {
  [ -n "$PG_DIR" ] || return 0
  if [ "$(id -u)" = 0 ]; then
    su postgres -s /bin/sh -c "$PG_BIN/pg_ctl -D $PG_DIR/data -m immediate stop" >/dev/null 2>&1 || true
  else
    "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_DIR"
}
