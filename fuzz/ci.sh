#!/usr/bin/env bash
# Builds the fuzz targets and runs each from its seed corpus for ZANT_FUZZ_SECONDS
# seconds (default 60), in parallel. A crash fails the script and leaves the target's
# log, with the reproducer's bytes, in the output. Called by .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${ZANT_FUZZ_SECONDS:-60}"
targets=(format_fuzzer float_fuzzer utf_fuzzer dynamic_args_fuzzer)

cmake --preset fuzz
cmake --build --preset fuzz

bin=build/fuzz/fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# C runtime locales whose decimal point is not '.' (',' and the two bytes of U+066B),
# which the targets switch to by an input byte; they refuse to start if one is missing.
mkdir -p "$work/locales"
for l in de_DE ps_AF; do
  localedef -i "$l" -f UTF-8 "$work/locales/$l.UTF-8" >/dev/null 2>&1 || true
  [ -f "$work/locales/$l.UTF-8/LC_NUMERIC" ] ||
    { echo "fuzz/ci.sh: cannot make the locale $l.UTF-8 (Debian package 'locales')"; exit 1; }
done
export LOCPATH="$work/locales"

# The regression inputs first, each alone and with a short time limit: one of them
# once ran for seconds, and the fuzzing runs' limit is set for inputs found anew.
for t in "${targets[@]}"; do
  files=(fuzz/regressions/"$t"/*)
  [ -e "${files[0]}" ] || continue
  if ! "$bin/$t" -timeout=5 -runs=1 "${files[@]}" >"$work/$t.replay" 2>&1; then
    echo "== $t: a regression input failed; its log follows"
    cat "$work/$t.replay"
    exit 1
  fi
done
echo "== regression inputs: all pass"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/new" "$work/$t/artifacts"
  # New inputs go to a scratch directory: the corpus in the repository is read only.
  "$bin/$t" "$work/$t/new" "fuzz/corpus/$t" "fuzz/regressions/$t" \
    -dict=fuzz/format.dict -max_total_time="$seconds" -timeout=20 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" \
    >"$work/$t/log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "== $t: clean for ${seconds}s"
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$t/log" || true
  else
    status=1
    echo "== $t: FAILED; its log follows"
    cat "$work/$t/log"
    for f in "$work/$t/artifacts"/*; do
      [ -e "$f" ] || continue
      echo "-- reproducer $(basename "$f") ($(stat -c %s "$f") bytes), hex:"
      od -An -tx1 -v "$f"
      echo "-- reproduce with: build/fuzz/fuzz/$t <file holding these bytes>"
    done
  fi
done
exit "$status"
