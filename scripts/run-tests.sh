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
# Read only by sanitizer builds: leaks of outside libraries are listed in the suppressions,
# and any finding ends the test with its stack.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizer/lsan.supp:use_tls=0:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$(pwd)/tests/sanitizer/tsan.supp:detect_deadlocks=0"
export QUELVO_HOME="$(cd "$BUILD_DIR" && pwd)/test-home"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"
