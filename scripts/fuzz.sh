#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each one for SECONDS
# (default 60), from its seeds in fuzz/corpus/<name>/ and the inputs earlier runs here kept in
# build-fuzz/corpus/<name>/. Prints one line per target:
#   fuzz <name>: <runs> runs, <crashes> crashes
# An input that crashes, leaks, hangs or breaks a target's property is kept in
# build-fuzz/crashes/<name>/, its report is shown, and the script fails once every target ran.
#   scripts/fuzz.sh [SECONDS] [NAME...]   with names, only those targets
# Replay a kept input: build-fuzz/fuzz/<name>_fuzz build-fuzz/crashes/<name>/<file>
# The build takes CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set (a shared machine), else one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
case $seconds in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --fuzz

dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build "$dir" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzzers

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=${source#fuzz/}
    names+=("${name%_fuzz.cpp}")
  done
fi

# Reports name the source line of each frame; a sanitizer report ends the run as a crash does.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

failed=0
for name in "${names[@]}"; do
  program=$dir/fuzz/${name}_fuzz
  seeds=fuzz/corpus/$name
  if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no target '$name' (fuzz/${name}_fuzz.cpp with seeds in $seeds)" >&2
    exit 2
  fi
  corpus=$dir/corpus/$name
  crashes=$dir/crashes/$name
  log=$dir/logs/$name.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  before=$(find "$crashes" -type f | wc -l)
  status=0
  # New inputs go to the first folder; the seeds in the repository are only read.
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' "$log" | tail -n 1)
  found=$(( $(find "$crashes" -type f | wc -l) - before ))
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then
    found=1   # ended by something that kept no input: the report says what
  fi
  echo "fuzz $name: ${runs:-0} runs, $found crashes"
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "--- $log (last 60 lines); inputs kept in $crashes/" >&2
    tail -n 60 "$log" >&2
  fi
done
exit "$failed"
