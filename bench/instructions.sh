#!/usr/bin/env bash
# Instructions per call of zant and of the peers that have targets, under callgrind:
# a drift-free complement to the timed ratio table (instructions are not time: a
# stall or a mispredicted branch costs cycles that this count does not show).
#   bench/instructions.sh [calls] [zant-bench binary]
set -euo pipefail
calls=${1:-20000}
bin=${2:-$(dirname "$0")/../build/bench/bench/zant-bench}
here=$(dirname "$0")
printf '| benchmark | instructions per call |\n|---|---|\n'
for name in int32/zant int32/to_chars int32/snprintf \
            double_shortest/zant double_shortest/to_chars double_shortest/double_conversion \
            float_shortest/zant float_shortest/to_chars \
            double_fixed2/zant double_fixed2/snprintf \
            mixed/zant mixed/snprintf mixed/absl \
            padded_string/zant padded_string/snprintf; do
  line=$("$here/profile.sh" "$name" "$calls" "$bin" 2>/dev/null | head -1 || true)
  count=$(echo "$line" | sed -n 's/.*: \([0-9-]*\) instructions per call/\1/p')
  printf '| %s | %s |\n' "$name" "${count:-n/a (failed or not built)}"
done
