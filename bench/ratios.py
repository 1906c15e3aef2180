#!/usr/bin/env python3
"""zant-bench ratio table: runs the bench (or reads its JSON output) and prints, per case,
the median time of zant divided by the median time of each peer (lower is better).

  bench/ratios.py build/bench/bench/zant-bench [extra benchmark flags...]
  bench/ratios.py --json results.json

The run uses --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and keeps
the raw JSON next to the binary (zant-bench.json); a --benchmark_repetitions=N among
the extra flags takes more. The table is Markdown, ready for bench/README.md: one row
per zant impl (zant, zant_*) and peer of each case, the target where there is one and
whether it is met, then a count of the targets met and a line for each one missed or
not measured. It is a report: the exit status does not depend on speed.
"""
import datetime
import json
import os
import subprocess
import sys

CASES = ["int32", "int32_back_inserter", "int32_format_to_n", "int32_formatted_size",
         "int64", "int32_string", "double_shortest", "double_short", "double_fixed2",
         "float_shortest", "mixed", "print_mixed", "padded_string", "timestamp", "range16"]
# The zant impls of a case are those named zant or zant_*; every other impl is a peer.
PEERS = ["to_chars", "to_string", "snprintf", "fprintf", "ostringstream", "absl",
         "double_conversion", "boost", "strftime", "fwrite"]
# Cases that only have zant impls (other ways out of the same formatting) are compared
# with the peers of another case, on the same inputs: (that case, the peers shown).
PEER_CASE = {
    "int32_back_inserter": ("int32", ["to_chars", "snprintf"]),
    "int32_format_to_n": ("int32", ["to_chars", "snprintf"]),
    "int32_formatted_size": ("int32", ["to_chars", "snprintf"]),
}
# (case, peer) -> the ratio every zant impl of the case should reach.
TARGETS = {
    ("int32", "to_chars"): 1.0,
    ("int32_string", "to_string"): 1.1,
    ("double_shortest", "to_chars"): 1.25,
    ("double_shortest", "double_conversion"): 0.45,
    ("double_fixed2", "to_chars"): 1.0,
    ("double_short", "to_chars"): 0.6,
    ("mixed", "snprintf"): 0.35,
    ("mixed", "absl"): 0.5,
    ("padded_string", "snprintf"): 0.3,
    ("timestamp", "strftime"): 0.5,
}


def run_bench(binary, extra):
    out = os.path.join(os.path.dirname(os.path.abspath(binary)), "zant-bench.json")
    # A --benchmark_repetitions among the extra flags comes later and wins.
    cmd = [binary, "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
           "--benchmark_enable_random_interleaving=true",
           "--benchmark_out_format=json", "--benchmark_out=" + out] + extra
    subprocess.run(cmd, check=True, stdout=sys.stderr)
    return out


def medians(path):
    """Returns ({'CASE/IMPL': median cpu time}, {'CASE/IMPL': error message}, context);
    the context gains 'repetitions', the most repetitions of any benchmark."""
    with open(path) as f:
        data = json.load(f)
    times, errors = {}, {}
    context = dict(data.get("context", {}))
    context["repetitions"] = 1
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
        elif b.get("aggregate_name") == "median":
            times[name] = b["cpu_time"]
            context["repetitions"] = max(context["repetitions"], b.get("repetitions", 1))
        elif "aggregate_name" not in b and name not in times:
            times[name] = b["cpu_time"]  # a run without repetitions
    return times, errors, context


def impls_of(case, names):
    """The impls of `case` among `names`, zant's first (zant, then zant_* in name order)."""
    impls = sorted(n.split("/", 1)[1] for n in names if n.startswith(case + "/"))
    return sorted((i for i in impls if i == "zant" or i.startswith("zant_")),
                  key=lambda i: (i != "zant", i))


def table(times, errors, context):
    """The Markdown ratio table and, after it, a summary of the targets."""
    lines = []
    date = context.get("date", datetime.datetime.now().isoformat())[:10]
    cores = context.get("num_cpus", os.cpu_count())
    reps = context.get("repetitions", 1)
    lines.append(f"Measured {date} on {cores} cores; zant time / peer time, median of {reps} "
                 "repetitions (CPU time); lower is better.")
    lines.append("")
    lines.append("| case | zant impl | peer | zant/peer | target | |")
    lines.append("|---|---|---|---|---|---|")
    met, missed, not_run = [], [], []
    names = set(times) | set(errors)
    for case in CASES:
        peer_case, peers = PEER_CASE.get(case, (case, PEERS))
        zants = impls_of(case, names)
        if not zants:
            # range16's zant impls are built only with <zant/ranges.h>.
            if any(n.startswith(case + "/") for n in names):
                lines.append(f"| {case} | (not built) | all | n/a | | |")
            continue
        for zant_impl in zants:
            zant_name = f"{case}/{zant_impl}"
            zant = times.get(zant_name)
            if zant is None:
                # One row: this zant impl failed its check or was filtered out.
                why = errors.get(zant_name, "not run")
                lines.append(f"| {case} | {zant_impl} | all | n/a ({why}) | | |")
                not_run += [(case, zant_impl, p) for (c, p) in TARGETS if c == case]
                continue
            for impl in peers:
                peer_name = f"{peer_case}/{impl}"
                if peer_name not in names:
                    continue
                shown_peer = impl if peer_case == case else peer_name
                target = TARGETS.get((case, impl))
                target_text = f"<= {target}" if target else ""
                if peer_name not in times:
                    why = errors.get(peer_name, "not run")
                    lines.append(f"| {case} | {zant_impl} | {shown_peer} | n/a ({why}) "
                                 f"| {target_text} | |")
                    if target:
                        not_run.append((case, zant_impl, impl))
                    continue
                ratio = zant / times[peer_name]
                verdict = ""
                if target:
                    verdict = "met" if ratio <= target else "missed"
                    (met if ratio <= target else missed).append(
                        (case, zant_impl, impl, ratio, target))
                lines.append(f"| {case} | {zant_impl} | {shown_peer} | {ratio:.2f} "
                             f"| {target_text} | {verdict} |")
    lines.append("")
    total = len(met) + len(missed) + len(not_run)
    lines.append(f"Targets: {len(met)} of {total} met.")
    for case, zant_impl, peer, ratio, target in missed:
        lines.append(f"- missed: {case}/{zant_impl} against {peer}: {ratio:.2f} "
                     f"(target <= {target})")
    for case, zant_impl, peer in not_run:
        lines.append(f"- not measured: {case}/{zant_impl} against {peer}")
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
