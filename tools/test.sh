#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12), builds, starts a
# throwaway PostgreSQL server on loopback and runs every test through ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/common.sh"
install_packages
build_project "$here" "$here/build"
start_test_postgres
trap stop_test_postgres EXIT
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
bash "$here/tools/check-package.sh" "$here/build"
