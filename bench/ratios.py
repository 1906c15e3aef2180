#!/usr/bin/env python3
"""zant-bench ratio table: runs the bench (or reads its JSON output) and prints, per case,
the median time of zant divided by the median time of each peer (lower is better).

  bench/ratios.py build/bench/bench/zant-bench [extra benchmark flags...]
  bench/ratios.py --json results.json

The run uses --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and keeps
the raw JSON next to the binary (zant-bench.json). The table is Markdown, ready for
bench/README.md. The targets column is informative only: nothing here fails on speed.
"""
import datetime
import json
import os
import subprocess
import sys

CASES = ["int32", "int64", "int32_string", "double_shortest", "double_short",
         "double_fixed2", "float_shortest", "mixed", "padded_string"]
IMPLS = ["to_chars", "to_string", "snprintf", "ostringstream", "absl",
         "double_conversion", "boost"]
# (case, peer) -> the ratio zant should reach.
TARGETS = {
    ("int32", "to_chars"): 1.5,
    ("int32", "snprintf"): 0.2,
    ("double_shortest", "to_chars"): 1.25,
    ("double_shortest", "double_conversion"): 0.5,
    ("double_fixed2", "snprintf"): 0.5,
    ("mixed", "snprintf"): 0.5,
    ("mixed", "absl"): 0.67,
    ("padded_string", "snprintf"): 0.5,
}


def run_bench(binary, extra):
    out = os.path.join(os.path.dirname(os.path.abspath(binary)), "zant-bench.json")
    cmd = [binary, "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
           "--benchmark_enable_random_interleaving=true",
           "--benchmark_out_format=json", "--benchmark_out=" + out] + extra
    subprocess.run(cmd, check=True, stdout=sys.stderr)
    return out


def medians(path):
    """Returns ({'CASE/IMPL': median cpu time}, {'CASE/IMPL': error message}, context)."""
    with open(path) as f:
        data = json.load(f)
    times, errors = {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("aggregate_name") == "median":
            times[name] = b["cpu_time"]
    return times, errors, data.get("context", {})


def table(times, errors, context):
    lines = []
    date = context.get("date", datetime.datetime.now().isoformat())[:10]
    cores = context.get("num_cpus", os.cpu_count())
    lines.append(f"Measured {date} on {cores} cores; zant time / peer time, median of 3 "
                 "repetitions (CPU time); lower is better.")
    lines.append("")
    lines.append("| case | peer | zant/peer | target | |")
    lines.append("|---|---|---|---|---|")
    for case in CASES:
        zant = times.get(f"{case}/zant")
        if zant is None:
            # One row for the case: its zant impl failed its check or was filtered out.
            why = errors.get(f"{case}/zant", "zant impl not run")
            lines.append(f"| {case} | all | n/a ({why}) | | |")
            continue
        for impl in IMPLS:
            peer_name = f"{case}/{impl}"
            if peer_name not in times and peer_name not in errors:
                continue
            target = TARGETS.get((case, impl))
            target_text = f"<= {target}" if target else ""
            if peer_name not in times:
                why = errors.get(peer_name, "not run")
                lines.append(f"| {case} | {impl} | n/a ({why}) | {target_text} | |")
                continue
            ratio = zant / times[peer_name]
            verdict = ("met" if ratio <= target else "missed") if target else ""
            lines.append(f"| {case} | {impl} | {ratio:.2f} | {target_text} | {verdict} |")
    return "\n".join(lines)


def main(argv):
    if len(argv) >= 3 and argv[1] == "--json":
        path = argv[2]
    elif len(argv) >= 2:
        path = run_bench(argv[1], argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    print(table(*medians(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
