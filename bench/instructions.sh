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
for name in int32/zant int32/zant_prepared int32/to_chars int32/snprintf \
            int32_string/zant int32_string/zant_to_string int32_string/to_string \
            double_shortest/zant double_shortest/zant_prepared double_shortest/to_chars \
            double_shortest/double_conversion \
            double_short/zant double_short/zant_prepared double_short/to_chars \
            float_shortest/zant float_shortest/to_chars \
            double_fixed2/zant double_fixed2/zant_prepared double_fixed2/to_chars \
            double_fixed2/snprintf \
            mixed/zant mixed/zant_prepared mixed/snprintf mixed/absl \
            print_mixed/zant print_mixed/fprintf print_mixed/fwrite \
            padded_string/zant padded_string/zant_prepared padded_string/snprintf \
            timestamp/zant timestamp/strftime; do
  line=$("$here/profile.sh" "$name" "$calls" "$bin" 2>/dev/null | head -1 || true)
  count=$(echo "$line" | sed -n 's/.*: \([0-9-]*\) instructions per call/\1/p')
  printf '| %s | %s |\n' "$name" "${count:-n/a (failed or not built)}"
done
