#!/usr/bin/env bash
# Runs the whole test suite against a freshly started private Firebird server; the server
# is stopped whatever the outcome. Exits non-zero when any test fails.
set -euo pipefail
# Further arguments go to ctest (e.g. -R RecordSet to run some tests only).
BUILD_DIR="${1:-build}"
shift || true
cd "$(dirname "$0")/.."
SERVER_SCRIPT="$(pwd)/scripts/fb-test-server.sh"

export QUELVO_FB_STATE="$(cd "$BUILD_DIR" && pwd)/fbserver.state"
"$SERVER_SCRIPT" stop || true
trap '"$SERVER_SCRIPT" stop || true' EXIT
eval "$("$SERVER_SCRIPT" start)"

export QT_QPA_PLATFORM=offscreen
export QUELVO_HOME="$(cd "$BUILD_DIR" && pwd)/test-home"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"
