#!/usr/bin/env bash
# Runs the benchmarks: builds the scale databases with quelvo-datagen when they are missing
# (cached under <build>/bench-data, named by the generator's format version and a checksum of
# the creation script and the built-in reference tables, so a change of either rebuilds them),
# then runs each benchmark of quelvo-bench in its own process. The start-up benchmark runs the
# program itself (quelvo --startup-probe) and a bare attach in child processes.
# Every figure is printed next to the same work done by the bare Firebird client library.
#
#   scripts/run-bench.sh [build dir]        (make bench)
#   QUELVO_BENCH_SIZES="small"               only the demo size (skips the large database)
set -euo pipefail
BUILD_DIR="${1:-build}"
cd "$(dirname "$0")/.."
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"

DATAGEN="$BUILD_DIR/tools/datagen/quelvo-datagen"
BENCH="$BUILD_DIR/bench/quelvo-bench"
DATA_DIR="$BUILD_DIR/bench-data"
SIZES="${QUELVO_BENCH_SIZES:-small large}"
for exe in "$DATAGEN" "$BENCH" "$BUILD_DIR/src/app/quelvo" "$BUILD_DIR/bench/quelvo-bench-bare-attach"; do
    [ -x "$exe" ] || { echo "Falta $exe: compile antes (make build)." >&2; exit 1; }
done
mkdir -p "$DATA_DIR"
VERSION="$("$DATAGEN" --version | awk '{print $NF}')-$(cat resources/schema/base.sql resources/reference/*.tsv 2>/dev/null | cksum | cut -d' ' -f1)"

# The scale database of one size, built once. The generator writes to a temporary name
# that becomes the cached file only when it finished, so an interrupted build is redone.
database() {
    local size="$1"
    local file="$DATA_DIR/$size-v$VERSION.fdb"
    if [ ! -f "$file" ]; then
        rm -f "$file.part"
        echo "Gerando o banco de dados '$size' em $file (só na primeira vez)..." >&2
        local start=$SECONDS
        "$DATAGEN" --database "$file.part" --size "$size" >&2
        mv "$file.part" "$file"
        echo "Banco '$size' gerado em $((SECONDS - start)) s." >&2
    fi
    echo "$file"
}

echo "# Quelvo benchmarks"
echo "date: $(date)"
echo "nproc: $(nproc)   load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "commit: $(git rev-parse --short HEAD 2>/dev/null || echo '-')$(git diff --quiet 2>/dev/null || echo ' (with uncommitted changes)')"
echo "command: scripts/run-bench.sh $BUILD_DIR"
echo

SMALL=""
LARGE=""
for size in $SIZES; do
    case "$size" in
        small) SMALL="$(database small)" ;;
        large) LARGE="$(database large)" ;;
        *) echo "Tamanho desconhecido: $size" >&2; exit 1 ;;
    esac
done
# The big benchmarks run on the large database; without it, on the small one.
BIG="${LARGE:-$SMALL}"

if [ -n "$SMALL" ]; then
    # The upgrade may write: it runs on a copy of the demo database.
    COPY="$DATA_DIR/upgrade-check.fdb"
    cp "$SMALL" "$COPY"
    "$BENCH" upgrade "$COPY"
    rm -f "$COPY"
fi
if [ -n "$BIG" ]; then
    "$BENCH" report "$BIG"
    "$BENCH" record "$BIG"
    "$BENCH" search "$BIG" "MARIA DA SILVA"
    # The search window's answer per keystroke through the name index, next to the bare scan.
    "$BUILD_DIR/bench/quelvo-bench-search" "$BIG"
    # Setup's company page: moving through 200 companies and "Salvar" (it works on its own copy).
    "$BUILD_DIR/bench/quelvo-bench-companies" "$BIG" 200
    # The conducts completion before the report centre (on its own copy).
    "$BUILD_DIR/bench/quelvo-bench-conducts" "$BIG" 3
    # The job module: a worker with three jobs opened, and moves between his jobs (on a copy).
    "$BUILD_DIR/bench/quelvo-bench-jobs" "$BIG"
    # The exam record: a job with twenty exams opened, and an exam with ten results saved (on a copy).
    "$BUILD_DIR/bench/quelvo-bench-exam" "$BIG"
    # The certificate: twenty exams read and written to PDF, and the drawing next to a bare painter.
    "$BUILD_DIR/bench/quelvo-bench-aso" "$BIG"
    # The audiometry module: 200 audiometries opened, and a full audiometry saved (on a copy).
    "$BUILD_DIR/bench/quelvo-bench-audio" "$BIG"
    # The audiometry report: the fullest report written to PDF, next to a bare painter.
    "$BUILD_DIR/bench/quelvo-bench-audioreport"
fi
if [ -n "$SMALL" ]; then
    # The log-in benchmark writes a user: it runs on a copy of the demo database.
    COPY="$DATA_DIR/login-check.fdb"
    cp "$SMALL" "$COPY"
    "$BUILD_DIR/bench/quelvo-bench-login" "$COPY"
    rm -f "$COPY"
fi
# Local tables, then the start-up, on each size.
for db in $SMALL $LARGE; do
    "$BENCH" localtables "$db"
done
trap 'rm -f "$DATA_DIR"/startup-*.fdb' EXIT
for size in $SIZES; do
    # The start-up runs the schema upgrade, which may write: it runs on a copy.
    COPY="$DATA_DIR/startup-$size.fdb"
    if [ "$size" = small ]; then cp "$SMALL" "$COPY"; else cp "$LARGE" "$COPY"; fi
    "$BENCH" startup "$COPY"
    rm -f "$COPY"
done
