#!/usr/bin/env python3
"""zant-bench ratio table: runs the bench (or reads its JSON output) and prints, per case,
the median time of zant divided by the median time of each peer (lower is better).

  bench/ratios.py build/bench/bench/zant-bench [extra benchmark flags...]
  bench/ratios.py --json results.json
  bench/ratios.py --plot FILE.png [--plot-cases=all|CASE,...] (BINARY [flags] | --json FILE)

The run uses --benchmark_repetitions=3 --benchmark_report_aggregates_only=true and keeps
the raw JSON next to the binary (zant-bench.json); a --benchmark_repetitions=N among
the extra flags takes more. The table is Markdown, ready for bench/README.md: one row
per zant impl (zant, zant_prepared, zant_*) and peer of each case, the target where there
is one and whether it is met, then a count of the targets met and a line for each one
missed or not measured. --plot FILE.png also draws the table as a chart of the cases that
have targets (--plot-cases names others, or all), with matplotlib: without it the table
is still printed, and a note on stderr says why there is no chart. It is a report: the
exit status does not depend on speed.
"""
import datetime
import json
import math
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
# (case, peer) -> {zant impl: the ratio it should reach}. "zant" stands for every zant impl
# of the case that has no entry of its own (zant_to_string, zant_vector): the run-time
# format string's target; zant_prepared, whose format string is prepared at compile time,
# has its own where it should do better.
TARGETS = {
    ("int32", "to_chars"): {"zant": 0.75, "zant_prepared": 0.6},
    ("int32_string", "to_string"): {"zant": 1.1},
    ("double_shortest", "to_chars"): {"zant": 1.25, "zant_prepared": 1.25},
    ("double_shortest", "double_conversion"): {"zant": 0.45, "zant_prepared": 0.45},
    ("double_fixed2", "to_chars"): {"zant": 1.0},
    ("double_short", "to_chars"): {"zant": 0.6, "zant_prepared": 0.6},
    ("mixed", "snprintf"): {"zant": 0.33, "zant_prepared": 0.25},
    ("mixed", "absl"): {"zant": 0.5, "zant_prepared": 0.4},
    ("padded_string", "snprintf"): {"zant": 0.3, "zant_prepared": 0.2},
    ("timestamp", "strftime"): {"zant": 0.5},
}


def target_of(case, zant_impl, peer):
    """The ratio zant_impl of case should reach against peer, or None."""
    by_impl = TARGETS.get((case, peer))
    if not by_impl:
        return None
    return by_impl.get(zant_impl, by_impl["zant"])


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
    """The impls of `case` among `names`, zant's first (zant, zant_prepared, then the other
    zant_* in name order)."""
    impls = sorted(n.split("/", 1)[1] for n in names if n.startswith(case + "/"))
    return sorted((i for i in impls if i == "zant" or i.startswith("zant_")),
                  key=lambda i: (i != "zant", i != "zant_prepared", i))


def ratio_rows(times, errors):
    """The comparisons of the run, in table order: a list of dicts with case, zant (impl),
    peer (as shown), ratio (None when not measured), why (the reason then), target
    (None without one)."""
    rows = []
    names = set(times) | set(errors)
    for case in CASES:
        peer_case, peers = PEER_CASE.get(case, (case, PEERS))
        zants = impls_of(case, names)
        if not zants:
            # range16's zant impls are built only with <zant/ranges.h>.
            if any(n.startswith(case + "/") for n in names):
                rows.append(dict(case=case, zant="(not built)", peer="all", ratio=None,
                                 why="", target=None))
            continue
        for zant_impl in zants:
            zant_name = f"{case}/{zant_impl}"
            zant = times.get(zant_name)
            if zant is None:
                # One row: this zant impl failed its check or was filtered out; each of
                # its targets is not measured.
                rows.append(dict(case=case, zant=zant_impl, peer="all", ratio=None,
                                 why=errors.get(zant_name, "not run"), target=None))
                for (c, p) in TARGETS:
                    if c == case:
                        rows.append(dict(case=case, zant=zant_impl, peer=p, ratio=None,
                                         why=None, target=target_of(case, zant_impl, p)))
                continue
            for impl in peers:
                peer_name = f"{peer_case}/{impl}"
                if peer_name not in names:
                    continue
                row = dict(case=case, zant=zant_impl,
                           peer=impl if peer_case == case else peer_name,
                           ratio=None, why=None, target=target_of(case, zant_impl, impl))
                if peer_name in times:
                    row["ratio"] = zant / times[peer_name]
                else:
                    row["why"] = errors.get(peer_name, "not run")
                rows.append(row)
    return rows


def verdict(row):
    if row["target"] is None or row["ratio"] is None:
        return ""
    return "met" if row["ratio"] <= row["target"] else "missed"


def heading(context):
    date = context.get("date", datetime.datetime.now().isoformat())[:10]
    cores = context.get("num_cpus", os.cpu_count())
    reps = context.get("repetitions", 1)
    return (f"Measured {date} on {cores} cores; zant time / peer time, median of {reps} "
            "repetitions (CPU time); lower is better.")


def table(rows, context):
    """The Markdown ratio table and, after it, a summary of the targets."""
    lines = [heading(context), ""]
    lines.append("| case | zant impl | peer | zant/peer | target | |")
    lines.append("|---|---|---|---|---|---|")
    met, missed, not_run = [], [], []
    for row in rows:
        target = row["target"]
        target_text = f"<= {target}" if target else ""
        if row["ratio"] is None and row["why"] is None:
            not_run.append(row)  # a target of a zant impl that did not run
            continue
        if row["ratio"] is None:
            ratio_text = f"n/a ({row['why']})" if row["why"] else "n/a"
            if row["peer"] == "all":
                target_text = ""
            elif target:
                not_run.append(row)
        else:
            ratio_text = f"{row['ratio']:.2f}"
            if target:
                (met if verdict(row) == "met" else missed).append(row)
        lines.append(f"| {row['case']} | {row['zant']} | {row['peer']} | {ratio_text} "
                     f"| {target_text} | {verdict(row)} |")
    lines.append("")
    total = len(met) + len(missed) + len(not_run)
    lines.append(f"Targets: {len(met)} of {total} met.")
    for row in missed:
        lines.append(f"- missed: {row['case']}/{row['zant']} against {row['peer']}: "
                     f"{row['ratio']:.2f} (target <= {row['target']})")
    for row in not_run:
        lines.append(f"- not measured: {row['case']}/{row['zant']} against {row['peer']}")
    return "\n".join(lines)


# The colour of each zant impl's bars in the chart; an impl not named here gets one of
# OTHER_COLOURS.
COLOURS = {"zant": "#3b6fb6", "zant_prepared": "#e08a1e"}
OTHER_COLOURS = ["#8e6bbf", "#7f7f7f", "#b5651d"]
LABELS = {"zant": "zant: format string read at run time",
          "zant_prepared": "zant_prepared: ZANT_PREPARED, read at compile time",
          "zant_to_string": "zant_to_string: zant::to_string(v)",
          "zant_vector": "zant_vector: a std::vector's"}
MET, MISSED, EVEN = "#1a9641", "#d7191c", "#444444"


def plot(rows, context, path, cases=None):
    """Draws the measured rows of `cases` (default: every case with a target) as a chart in
    `path` (PNG): a panel per case, a group of bars per peer with one bar per zant impl
    (its ratio, on a log scale), a dashed line at 1.0 (as fast as the peer) and a mark at
    each bar's target, green where it is met and red where not. Returns an error text,
    or None when the chart was written."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.lines import Line2D
        from matplotlib.patches import Patch
        from matplotlib.ticker import FuncFormatter
    except ImportError:
        return (f"no chart: matplotlib is not installed for {sys.executable} (Debian: "
                "apt-get install python3-matplotlib, then run this script with "
                "/usr/bin/python3)")

    if cases is None:
        cases = [c for c in CASES if any(c == t[0] for t in TARGETS)]
    measured = [r for r in rows if r["ratio"] is not None and r["case"] in cases]
    if not measured:
        return "no chart: none of the charted cases was measured"
    cases = [c for c in CASES if c in cases and any(r["case"] == c for r in measured)]
    impls = []
    for r in measured:
        if r["zant"] not in impls:
            impls.append(r["zant"])
    impls.sort(key=lambda i: (i != "zant", i != "zant_prepared", i))
    others = iter(OTHER_COLOURS * 4)
    colour = {i: COLOURS.get(i) or next(others) for i in impls}

    # Each case's peers in table order, and for each the bars of the zant impls measured
    # against it.
    layout = {}
    for c in cases:
        peers = []
        for r in measured:
            if r["case"] == c and r["peer"] not in peers:
                peers.append(r["peer"])
        layout[c] = [(p, [r for r in measured if r["case"] == c and r["peer"] == p])
                     for p in peers]
    low = min([r["ratio"] for r in measured] + [r["target"] for r in measured
                                                  if r["target"]] + [1.0])
    high = max([r["ratio"] for r in measured] + [1.0])
    x_range = (10 ** math.floor(math.log10(low) - 0.05),
               10 ** (math.ceil(math.log10(high) + 0.35)))

    # The layout in inches: two panels side by side, each a column of peer labels and its
    # bars; a row of panels as tall as its taller one.
    width, columns = 10.0, 2
    label_w, right_w = 1.35, 0.3
    bar_h, gap_h = 0.15, 0.08  # a bar; the space between two peers' groups
    title_h, axis_h, header_h, footer_h = 0.3, 0.3, 0.85, 0.1
    grid = [cases[k:k + columns] for k in range(0, len(cases), columns)]

    def bars_height(c):
        return (sum(len(bars) for _, bars in layout[c]) * bar_h +
                (len(layout[c]) - 1) * gap_h + 0.1)

    row_h = [title_h + max(bars_height(c) for c in line) + axis_h for line in grid]
    height = header_h + sum(row_h) + footer_h
    fig = plt.figure(figsize=(width, height), dpi=110)
    top = height - header_h
    for line, h in zip(grid, row_h):
        for x, c in enumerate(line):
            panel_h = bars_height(c)
            x0 = x * width / columns + label_w
            ax = fig.add_axes([x0 / width, (top - title_h - panel_h) / height,
                               (width / columns - label_w - right_w) / width,
                               panel_h / height])
            ticks, labels, pos = [], [], 0.0
            step = 1 + gap_h / bar_h  # from a group's last bar to the next one's first
            for peer, bars in layout[c]:
                first = pos
                for r in bars:
                    ax.barh(pos, r["ratio"], height=0.82, color=colour[r["zant"]])
                    # The figure right of the bar and of its target's mark.
                    ax.text(max(r["ratio"], r["target"] or 0) * 1.07, pos,
                            f"{r['ratio']:.2f}", va="center", fontsize=7)
                    if r["target"]:
                        ax.plot([r["target"]] * 2, [pos - 0.5, pos + 0.5], lw=2.4,
                                color=MET if r["ratio"] <= r["target"] else MISSED,
                                solid_capstyle="butt")
                    pos += 1
                ticks.append(first + (pos - 1 - first) / 2)
                labels.append(peer)
                pos += step - 1
            pos -= step - 1
            ax.axvline(1.0, color=EVEN, lw=0.9, ls="--", zorder=0)
            ax.set_xscale("log")
            ax.set_xlim(*x_range)
            ax.set_ylim(pos - 1 + 0.5 + 0.3, -0.5 - 0.3)
            ax.set_yticks(ticks)
            ax.set_yticklabels(labels, fontsize=8)
            ax.tick_params(axis="y", length=0)
            ax.tick_params(axis="x", labelsize=7, length=2.5)
            ax.xaxis.set_major_formatter(FuncFormatter(lambda v, _: f"{v:g}"))
            ax.set_title(c, fontsize=9, loc="left", pad=4, fontweight="bold")
            for side in ("top", "right"):
                ax.spines[side].set_visible(False)
        top -= h

    handles = [Patch(color=colour[i], label=LABELS.get(i, i)) for i in impls]
    handles += [Line2D([], [], color=MET, lw=2.4, label="target, met"),
                Line2D([], [], color=MISSED, lw=2.4, label="target, missed"),
                Line2D([], [], color=EVEN, lw=0.9, ls="--", label="1.0: as fast as the peer")]
    fig.legend(handles=handles, loc="upper center", ncol=2, fontsize=8, frameon=False,
               bbox_to_anchor=(0.5, 1 - 0.03 / height))
    date = context.get("date", datetime.datetime.now().isoformat())[:10]
    fig.text(0.5, 1 - (header_h - 0.06) / height,
             f"zant time / peer time (log scale; lower is better), median of "
             f"{context.get('repetitions', 1)} repetitions, measured {date}",
             ha="center", va="bottom", fontsize=8, color=EVEN)
    if os.path.dirname(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    fig.savefig(path)
    plt.close(fig)
    return None


def main(argv):
    args = argv[1:]
    plot_path = json_path = plot_cases = None
    rest = []
    k = 0
    while k < len(args):
        a = args[k]
        for name in ("--plot", "--json", "--plot-cases"):
            if a == name and k + 1 < len(args):
                value, k = args[k + 1], k + 2
                break
            if a.startswith(name + "="):
                value, k = a[len(name) + 1:], k + 1
                break
        else:
            rest.append(a)
            k += 1
            continue
        if name == "--plot":
            plot_path = value
        elif name == "--plot-cases":
            plot_cases = CASES if value == "all" else value.split(",")
        else:
            json_path = value
    if json_path is None and not rest:
        print(__doc__, file=sys.stderr)
        return 2
    path = json_path if json_path is not None else run_bench(rest[0], rest[1:])
    times, errors, context = medians(path)
    rows = ratio_rows(times, errors)
    print(table(rows, context))
    if plot_path:
        problem = plot(rows, context, plot_path, plot_cases)
        print(problem if problem else f"chart written to {plot_path}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
