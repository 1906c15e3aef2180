#!/usr/bin/env bash
# Instruction counts per call of one zant-bench impl under callgrind, which do not
# drift between runs as times do.
#   bench/profile.sh CASE/IMPL [calls] [zant-bench binary]
# Prints the instructions per call (a run with 0 calls is subtracted, which removes
# start-up and input generation) and the functions that execute most of them. The
# callgrind output stays in /tmp/zant-profile.<CASE_IMPL>.out for callgrind_annotate.
set -euo pipefail
name=${1:?usage: bench/profile.sh CASE/IMPL [calls] [binary]}
calls=${2:-200000}
bin=${3:-$(dirname "$0")/../build/bench/bench/zant-bench}
out=/tmp/zant-profile.${name//\//_}.out

count() {  # instructions executed by a run of $1 calls
  valgrind --tool=callgrind --callgrind-out-file="$2" "$bin" --zant_profile="$name" \
    --zant_profile_calls="$1" 2>&1 | sed -n 's/.*Collected : //p'
}
"$bin" --zant_profile="$name" --zant_profile_calls=1 >/dev/null  # fails early if it cannot run
base=$(count 0 /tmp/zant-profile.base.out)
total=$(count "$calls" "$out")
echo "$name: $(( (total - base) / calls )) instructions per call"
callgrind_annotate --inclusive=no "$out" 2>/dev/null | sed -n '/^Ir/,$p' | sed -n '3,20p'
