#!/usr/bin/env bash
# Runs every benchmark of a Release build and prints their figures:
#   bench/run.sh BUILD_DIR [--quick]
# The full Google Benchmark tables go to BUILD_DIR/bench/*.txt.
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR [--quick]}
runs=20 whole_runs=5 repetitions=5
if [ "${2:-}" = --quick ]; then runs=3 whole_runs=1 repetitions=1; fi

echo "== in-process: the rain through the console against the bare loop"
"$build/bench/rain_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_color=false \
    >"$build/bench/rain_bench.txt" 2>&1
grep -E "^(Run on|Load Average)" "$build/bench/rain_bench.txt"
sed -n "/^rain, lock chance/,\$p" "$build/bench/rain_bench.txt"

echo
echo "== the renderer alone"
"$build/bench/terminal_renderer_bench" --benchmark_color=false \
    >"$build/bench/terminal_renderer_bench.txt" 2>&1
grep -E '^BM_' "$build/bench/terminal_renderer_bench.txt"

echo
echo "== the real program on a pseudo-terminal"
"$build/bench/pty_bench" --runs "$runs" --whole-runs "$whole_runs"
