#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers (build-fuzz/) and runs
# each for its share of SECONDS (default 600) in all, from its seed corpus, the corpus
# kept in fuzz/corpus/<target>/ and its past findings, with a per-input timeout and a
# memory limit. Fails on any finding, a sanitizer's report included; the crashing input
# is left in build-fuzz/findings/<target>/. Each target's output goes to
# build-fuzz/logs/<target>.log (its end is shown on a finding); a line per target and a
# table at the end give the inputs run, the seconds taken and the inputs per second.
#   scripts/fuzz-smoke.sh [SECONDS]
# CI gives the default: about eleven minutes on two cores, the build of the targets
# aside, which keeps the whole of CI under 45 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
TOTAL=${1:-600}
BUILD=build-fuzz
bash scripts/fuzz-configure.sh >/dev/null
targets=()
for f in fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build "$BUILD" -j"${JOBS:-4}" --target "${targets[@]/#/fuzz_}"

# Shares by weight: a target whose input is a whole plan, a command on one, or a file
# read under forty picture extensions runs a few dozen inputs a second where the small
# readers run thousands; it gets three shares, the others one.
weight() {
    case "$1" in
        plan_open|plan_merge|import_old|import_fora|command|pictures|dxf_template) echo 3 ;;
        *) echo 1 ;;
    esac
}
shares=0
for t in "${targets[@]}"; do shares=$(( shares + $(weight "$t") )); done

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# Every report ends the run with the input kept: memory faults, undefined behaviour
# (compiled not to recover as well) and leaks. The leaks of the libraries under us that
# test.sh ignores are ignored here too.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
mkdir -p "$BUILD/logs"
summary=()
started=$(date +%s)
for t in "${targets[@]}"; do
    share=$(( TOTAL * $(weight "$t") / shares ))
    [ "$share" -lt 1 ] && share=1
    # Absolute: the targets change the current folder before libFuzzer reads the corpus.
    corpus="$PWD/$BUILD/corpus/$t"
    findings="$BUILD/findings/$t"
    mkdir -p "$corpus" "$findings"
    # The seeds the normal build lists for the driver, copied in on first use.
    if [ -f "$BUILD/fuzz/$t.seeds" ]; then
        while IFS= read -r seed; do [ -n "$seed" ] && cp -rn "$seed" "$corpus/" 2>/dev/null || true; done <"$BUILD/fuzz/$t.seeds"
    fi
    # The kept corpus (what an earlier run of the slow targets reached beyond their seeds,
    # minimised with -merge=1) lets their short share start where that run ended.
    dirs=("$corpus")
    [ -d "fuzz/corpus/$t" ] && dirs+=("$PWD/fuzz/corpus/$t")
    [ -d "fuzz/regressions/$t" ] && dirs+=("$PWD/fuzz/regressions/$t")
    dict=()
    [ -f "fuzz/dictionaries/$t.dict" ] && dict=(-dict="$PWD/fuzz/dictionaries/$t.dict")
    log="$BUILD/logs/$t.log"
    echo "== $t: ${share}s"
    begin=$(date +%s.%N)
    if ! "$BUILD/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$PWD/$findings/" -print_final_stats=1 "${dirs[@]}" >"$log" 2>&1; then
        tail -n 80 "$log" >&2
        echo "!! $t: finding in $findings" >&2
        status=1
    fi
    seconds=$(awk -v a="$begin" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    # libFuzzer's own count; the first pass over the corpus is in it.
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    inputs=${inputs:-0}
    rate=$(awk -v n="$inputs" -v s="$seconds" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }')
    printf -v line '%-16s %9s inputs %7.1f s %9s inputs/s' "$t" "$inputs" "$seconds" "$rate"
    echo "   $line"
    summary+=("$line")
done
echo "== inputs per second ($(( $(date +%s) - started )) s in all, the build aside)"
printf '   %s\n' "${summary[@]}"
exit $status
