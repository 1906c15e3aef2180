#!/usr/bin/env python3
"""What a program pays for using zant: the weight of its headers, the compile time of a
translation unit that prints one line, and the size of that program, each beside the same
program written with std::printf and with std::cout.

  bench/footprint.py [--runs N] [--work DIR] [--linux-build DIR] [--mingw-build DIR]
                     [--no-mingw] [--call-sites N] [--call-sites-only] [--locale-off]

It builds the static library (Release, nothing but the library) for Linux with g++ and
for 64-bit Windows with mingw-w64, in DIR/linux and DIR/mingw (default
build/footprint; a re-run rebuilds only what changed), unless --linux-build or
--mingw-build names an existing build directory that holds libzant.a. With --locale-off
the libraries are built with ZANT_LOCALE=OFF (in DIR/linux-nolocale and
DIR/mingw-nolocale) and the programs are compiled with ZANT_LOCALE=0, as the library's
users are. It then prints Markdown tables, ready for bench/README.md:

- the line count of `g++ -std=c++17 -E` of a file that includes only one header;
- the compile time (`g++ -std=c++17 -O2 -c`) of each hello-world: one warm-up round, then
  N rounds (default 7) that each compile all three in a rotating order, so that a change
  in the machine's load falls on all three alike; the median wall and CPU time of each;
- the stripped size of each hello-world, linked the ordinary way against the static
  library; with mingw-w64, whose programs carry their C++ runtime, all three are linked
  with -static -O2;
- where the zant program's bytes go: its sized symbols grouped by area (Linux), the
  bytes each library contributes (mingw-w64, from the linker map), and which archive
  members the link pulls in and for what;
- the bytes of code each call site costs, a run-time format string's and a prepared one's
  (ZANT_PREPARED, when <zant/prepared.h> is there), for `{}` of an int, a string and a
  double and for the `mixed` line of zant-bench: a unit of N sites (default 16) and one of
  one site, compiled -O2 -c, their code beyond the unit without sites, per site;
  --call-sites-only prints only this table (no library build).

The target column shows the library's goals beside the figures; this is a report, and
nothing here fails on a figure.
"""
import argparse
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = os.path.join(ROOT, "include")

LINUX_CXX = "g++"
MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
MINGW_STRIP = "x86_64-w64-mingw32-strip"
MINGW_SIZE = "x86_64-w64-mingw32-size"

# The three hello-worlds; each prints "Hello, world!" and a line break to stdout.
PROGRAMS = collections.OrderedDict([
    ("zant", '#include <zant/format.h>\n\n'
             'int main() { zant::print("Hello, {}!\\n", "world"); }\n'),
    ("printf", '#include <cstdio>\n\n'
               'int main() { std::printf("Hello, %s!\\n", "world"); }\n'),
    ("iostream", '#include <iostream>\n\n'
                 'int main() { std::cout << "Hello, " << "world" << "!\\n"; }\n'),
])
LABELS = {"zant": "`zant::print`", "printf": "`std::printf`", "iostream": "`std::cout`"}

# zant's headers, the peers' headers, and the two heaviest standard headers that
# zant's headers include.
HEADERS = ["zant/format.h", "zant/core.h", "cstdio", "iostream", "string", "locale",
           "memory"]

# The library's goals, shown beside the figures (nothing checks them).
FORMAT_H_LINES = 32000  # preprocessed lines of <zant/format.h>
SIZE_LIMIT = 100 * 1024  # the Linux hello-world; the mingw one beyond printf's


def run(cmd, **kw):
    """Runs cmd and returns its stdout; on failure prints what it said and exits."""
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)
    if r.returncode != 0:
        sys.stderr.write(f"footprint: {' '.join(cmd)} failed:\n{r.stdout}{r.stderr}")
        sys.exit(1)
    return r.stdout


# The library's CMake options and the programs' definitions (set by --locale-off).
LIBRARY_OPTIONS = []
DEFINES = []


def build_library(build_dir, toolchain):
    """Configures and builds the static library alone in build_dir; returns libzant.a."""
    cmd = ["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
           "-DBUILD_SHARED_LIBS=OFF", "-DZANT_BUILD_TESTS=OFF", "-DZANT_BUILD_EXAMPLES=OFF",
           "-DZANT_BUILD_TOOLS=OFF", "-DZANT_INSTALL=OFF"] + LIBRARY_OPTIONS
    if toolchain:
        cmd.append("--toolchain=" + os.path.join(ROOT, "cmake", "mingw-w64.cmake"))
    run(cmd)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "8")
    run(["cmake", "--build", build_dir, "--target", "zant", "--parallel", jobs])
    return find_library(build_dir)


def find_library(build_dir):
    lib = os.path.join(build_dir, "libzant.a")
    if not os.path.isfile(lib):
        sys.exit(f"footprint: {build_dir} holds no libzant.a (a static build is needed)")
    return lib


# ===== Header weight ==========================================================


def preprocessed_lines(cxx, header):
    text = run([cxx, "-std=c++17", "-E"] + DEFINES + ["-I", INCLUDE, "-x", "c++", "-"],
               input=f"#include <{header}>\n")
    return text.count("\n")


# ===== Compile time ===========================================================


def timed_compile(cxx, source, obj):
    """Compiles source once; returns (wall seconds, CPU seconds of the compiler)."""
    cmd = [cxx, "-std=c++17", "-O2"] + DEFINES + ["-I", INCLUDE, "-c", source, "-o", obj]
    start = time.perf_counter()
    proc = subprocess.Popen(cmd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"footprint: {' '.join(cmd)} failed")
    # The driver waits for cc1plus and as, so their times are in the usage.
    return wall, usage.ru_utime + usage.ru_stime


def compile_times(sources, work, runs):
    """Median (wall, CPU) per program over runs rounds, after one warm-up round."""
    names = list(sources)
    walls = {n: [] for n in names}
    cpus = {n: [] for n in names}
    for round_index in range(runs + 1):
        order = names[round_index % len(names):] + names[:round_index % len(names)]
        for n in order:
            wall, cpu = timed_compile(LINUX_CXX, sources[n], os.path.join(work, n + ".o"))
            if round_index > 0:
                walls[n].append(wall)
                cpus[n].append(cpu)
    return {n: (statistics.median(walls[n]), statistics.median(cpus[n])) for n in names}


# ===== Binary size ============================================================


def link(cxx, source, lib, exe, extra, map_file=None):
    cmd = [cxx, "-std=c++17", "-O2"] + extra + DEFINES + ["-I", INCLUDE, source]
    if lib:
        cmd.append(lib)
    cmd += ["-o", exe]
    if map_file:
        cmd.append("-Wl,-Map=" + map_file)
    run(cmd)


def stripped_size(strip, exe):
    out = exe + ".stripped"
    run([strip, "-o", out, exe])
    return os.path.getsize(out)


def build_programs(cxx, strip, sources, lib, work, suffix, extra):
    """Links each program (zant's against lib) and returns their stripped sizes. Second
    links of the zant and printf programs write linker maps, so that the measured
    programs come from links without any extra flag."""
    sizes = {}
    for n, src in sources.items():
        exe = os.path.join(work, n + suffix)
        link(cxx, src, lib if n == "zant" else None, exe, extra)
        sizes[n] = stripped_size(strip, exe)
    for n in ("zant", "printf"):
        link(cxx, sources[n], lib if n == "zant" else None,
             os.path.join(work, n + "-mapped" + suffix), extra,
             os.path.join(work, n + suffix + ".map"))
    return sizes


# ===== Where the bytes go =====================================================

# Areas of the library, tried in order on a demangled symbol name (the first that
# matches wins). The wchar_t instantiations are counted in a column of their own.
AREAS = [
    ("emit_aligned instantiations", r"::emit_aligned<"),
    ("float pipeline", r"float|grisu|bignum|cached_power|printf_|print_conversion|"
     r"exact_shortest|nonfinite|hex_body|round_weed|decide_rounding|compare_sum|"
     r"compare_bignums|digit_handler|bounded_snprintf|normalize_point|"
     r"write_plain_field\([^,]*, (double|long double)\)"),
    ("integer and pointer writers", r"integer|decimal_digits|radix_digits|grouped_digits|"
     r"append_decimal|put_decimal|digit_count|powers_of_ten|digit_pairs|hex_chars|pointer|"
     r"write_plain_field\([^,]*, (int|unsigned int|long long|unsigned long long|bool|"
     r"void const\*)\)"),
    ("errors, UTF-16, OS layer, printing", r"system_error|windows_error|errno|"
     r"report|error_code_message|windows_message|utf8_text|utf16_text|::utf::|"
     r"::os::|assertion|checked_fwrite|vprint|print_formatted|write_formatted|"
     r"write_stream_text|write_text|write_units|takes_utf16|full_message|char16_t"),
    ("scanner, spec parser, argument writer", r"scan_|parse_field_spec|spec_|"
     r"format_driver|vformat|copy_literal|arg_writer|output_writer|format_error|"
     r"write_plain_field|named_arg|basic_format|put_|sign_chars"),
    ("memory buffers", r"memory_buffer|::buffer<"),
]


def area_of(name):
    for area, pattern in AREAS:
        if re.search(pattern, name):
            return area
    return "other zant code"


def symbol_areas(exe):
    """Bytes of the sized zant symbols of exe: {area: [char and untyped, wchar_t]}."""
    out = run(["nm", "--size-sort", "-S", "-C", exe])
    areas = collections.OrderedDict((a, [0, 0]) for a, _ in AREAS)
    areas["other zant code"] = [0, 0]
    for line in out.splitlines():
        parts = line.split(" ", 3)
        if len(parts) < 4 or "zant::" not in parts[3]:
            continue
        size, name = int(parts[1], 16), parts[3]
        areas[area_of(name)][1 if "wchar_t" in name else 0] += size
    return areas


def section_sizes(exe):
    """{section: bytes} of an ELF file (size -A)."""
    sizes = {}
    for line in run(["size", "-A", exe]).splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0].startswith(".") and parts[1].isdigit():
            sizes[parts[0]] = int(parts[1])
    return sizes


MAP_SECTIONS = re.compile(r"(Archive member included|Allocating common symbols|"
                          r"Discarded input sections|Memory Configuration|"
                          r"Linker script and memory map|As-needed library included)")


def parse_map(path):
    """From a GNU ld map: ({input file: bytes in the image}, [(member, puller, symbol)]).
    Archive members are named archive(member), the pulls are in link order. Only the
    sections that take room in the image count (no debug information, no .bss)."""
    with open(path, errors="replace") as f:
        lines = f.read().splitlines()
    part = ""
    pulls = []
    contrib = collections.Counter()
    output_section = ""
    pending = None  # an input section whose name filled its line; numbers follow
    for k, line in enumerate(lines):
        header = MAP_SECTIONS.match(line)
        if header:
            part = header.group(1)
            continue
        if part == "Archive member included":
            # "member  puller (symbol)", the puller on the next line after a long member.
            if line and not line.startswith(" "):
                member, _, rest = line.partition(" ")
                rest = rest.strip() or (lines[k + 1].strip() if k + 1 < len(lines) else "")
                m = re.match(r"(\S+) \((.*)\)$", rest)
                if m:
                    pulls.append((member, m.group(1), m.group(2)))
        elif part == "Linker script and memory map":
            if line.startswith(".") or line.startswith("/"):
                output_section = line.split()[0]
                pending = None
                continue
            m = re.match(r"^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m:
                name, size, source = m.groups()
            elif pending:
                m = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
                if m:
                    name, (size, source) = pending, m.groups()
            pending = None
            if m:
                if name != "*fill*" and not re.match(
                        r"\.(debug|bss|tbss|comment|stab|gnu\.attributes)", output_section):
                    contrib[source] += int(size, 16)
                continue
            m = re.match(r"^ (\S+)$", line)
            if m:
                pending = m.group(1)
    return contrib, pulls


def library_of(path):
    m = re.match(r"(.*)\((.*)\)$", path)
    return (os.path.basename(m.group(1)), m.group(2)) if m else (os.path.basename(path), "")


def pulled_through(pulls, roots):
    """Members whose chain of first pullers reaches one of roots (or is one)."""
    puller = {m: p for m, p, _ in pulls}
    found = set()
    for member in puller:
        seen, m = set(), member
        while m in puller and m not in seen:
            seen.add(m)
            if any(m.endswith("(" + r + ")") for r in roots):
                found.add(member)
                break
            m = puller[m]
    return found


def mingw_breakdown(map_file):
    """{group: bytes} of a mingw-w64 program, from its linker map."""
    contrib, pulls = parse_map(map_file)
    locale = pulled_through(pulls, ["locale.o", "locale_init.o"])
    groups = collections.OrderedDict(
        (g, 0) for g in ["libzant.a", "libstdc++.a: std::locale and its facets",
                         "libstdc++.a: the rest (exceptions, new, strings)",
                         "C runtime (mingwex, msvcrt, crt)",
                         "libgcc, libgcc_eh, winpthread",
                         "the program's own object, other"])
    for path, size in contrib.items():
        lib, _ = library_of(path)
        if lib == "libzant.a":
            groups["libzant.a"] += size
        elif lib == "libstdc++.a":
            key = ("libstdc++.a: std::locale and its facets" if path in locale
                   else "libstdc++.a: the rest (exceptions, new, strings)")
            groups[key] += size
        elif re.match(r"lib(mingw|msvcrt|moldname|kernel32)|crt", lib):
            groups["C runtime (mingwex, msvcrt, crt)"] += size
        elif re.match(r"lib(gcc|winpthread|pthread)", lib):
            groups["libgcc, libgcc_eh, winpthread"] += size
        else:
            groups["the program's own object, other"] += size
    return groups, pulls


# ===== Code per call site =====================================================
#
# What each call in a program's code costs: a unit with N call sites of one kind (in one
# function, so that no two sites can be merged as identical functions) compiled -O2 -c,
# its code beyond that of the same unit without the sites, divided by N; and the same for
# a unit with one site, which also pays alone for what the sites of a kind share (the
# templates they instantiate). A prepared format string is a type of its own at every
# site (ZANT_PREPARED), with its own plan and runner. Past a few dozen heavy sites in one
# unit GCC's limits on a unit's growth stop inlining into them, and the bytes per site
# fall: N is kept below that (default 16).

# The kinds of call: (name, parameter of the unit's function, the call with FMT for the
# format string, the format string). Every site formats the same object, read again after
# each call (which may have changed it), so that every site is the same bytes: an index
# per site would make the later sites' displacements longer.
CALL_KINDS = [
    ("`{}` of an int", "const int* v", "zant::format_to(out, FMT, *v);", "{}"),
    ("`{}` of a std::string", "const std::string* v", "zant::format_to(out, FMT, *v);",
     "{}"),
    ("`{}` of a double", "const double* v", "zant::format_to(out, FMT, *v);", "{}"),
    ("the `mixed` line", "const mixed* v",
     "zant::format_to(out, FMT, v->f, v->i, v->g, v->s, v->p, v->c);",
     "{:.10f}:{:04}:{:+}:{}:{}:{}:%\\n"),
]
CALL_FORMS = [("run-time", '"S"'), ("prepared", 'ZANT_PREPARED("S")')]


def have_prepared():
    return os.path.isfile(os.path.join(INCLUDE, "zant", "prepared.h"))


def call_site_unit(kind, form, sites):
    _, param, call, fmt_text = kind
    fmt = form[1].replace("S", fmt_text)
    lines = ["#include <string>", "", "#include <zant/format.h>"]
    if form[0] == "prepared":
        lines.append("#include <zant/prepared.h>")
    lines += ["", "struct mixed {", "  double f;", "  int i;", "  double g;",
              "  std::string s;", "  const void* p;", "  char c;", "};", "",
              f"void call_sites(zant::memory_buffer& out, {param}) {{"]
    lines += ["  " + call.replace("FMT", fmt)] * sites
    lines += ["  (void)out;", "  (void)v;", "}", ""]
    return "\n".join(lines)


def object_bytes(size_tool, obj):
    """(code, read-only data) bytes of an object file: its .text* sections, and its
    .rodata* / .rdata* / .data.rel.ro* sections."""
    code = data = 0
    for line in run([size_tool, "-A", obj]).splitlines():
        parts = line.split()
        if len(parts) < 2 or not parts[1].isdigit():
            continue
        name, size = parts[0], int(parts[1])
        if name.startswith(".text"):
            code += size
        elif name.startswith((".rodata", ".rdata", ".data.rel.ro")):
            data += size
    return code, data


def call_site_costs(cxx, size_tool, std, work, sites):
    """{(kind name, form name): (code, data) per site of `sites` and of one site}: each
    a pair of bytes (code, read-only data)."""
    costs = collections.OrderedDict()
    forms = CALL_FORMS if have_prepared() else CALL_FORMS[:1]
    for kind in CALL_KINDS:
        for form in forms:
            sizes = {}
            for n in (0, 1, sites):
                stem = os.path.join(work, f"sites_{CALL_KINDS.index(kind)}_{form[0]}_{n}")
                with open(stem + ".cc", "w") as f:
                    f.write(call_site_unit(kind, form, n))
                run([cxx, f"-std={std}", "-O2", "-I", INCLUDE, "-c", stem + ".cc", "-o",
                     stem + ".o"])
                sizes[n] = object_bytes(size_tool, stem + ".o")
            costs[(kind[0], form[0])] = tuple(
                tuple((sizes[n][i] - sizes[0][i]) / n for i in (0, 1)) for n in (sites, 1))
    return costs


def print_call_sites(columns, sites):
    """columns: [(heading, costs of call_site_costs)]."""
    print(f"Bytes of code per call site (`-O2 -c`; a unit of {sites} sites of one kind "
          "beyond the same unit without them, divided by "
          f"{sites}, and in brackets a unit with one site):")
    print()
    print("| call site | format string | " + " | ".join(h for h, _ in columns) +
          " | read-only data, g++ C++17 |")
    print("|---|---|" + "---|" * len(columns) + "---|")
    for key in columns[0][1]:
        cells = [f"{c[key][0][0]:,.0f} ({c[key][1][0]:,.0f})" for _, c in columns]
        data = columns[0][1][key]
        print(f"| {key[0]} | {key[1]} | " + " | ".join(cells) +
              f" | {data[0][1]:,.0f} ({data[1][1]:,.0f}) |")


def measure_call_sites(work, sites, with_mingw):
    print("footprint: compiling the call-site units", file=sys.stderr)
    sites_dir = os.path.join(work, "call_sites")
    os.makedirs(sites_dir, exist_ok=True)
    columns = [("g++, C++17", call_site_costs(LINUX_CXX, "size", "c++17", sites_dir, sites)),
               ("g++, C++20", call_site_costs(LINUX_CXX, "size", "c++20", sites_dir, sites))]
    if with_mingw:
        columns.append(("mingw-w64, C++17", call_site_costs(
            MINGW_CXX, MINGW_SIZE, "c++17", sites_dir, sites)))
    return columns


# ===== Report =================================================================


def kib(n):
    return f"{n:,} ({n / 1024:.1f} KiB)"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=7, help="timed compile rounds (default 7)")
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "footprint"),
                    help="scratch directory (default build/footprint)")
    ap.add_argument("--linux-build", help="a Linux build directory that holds libzant.a")
    ap.add_argument("--mingw-build",
                    help="a mingw-w64 build directory that holds libzant.a")
    ap.add_argument("--no-mingw", action="store_true",
                    help="leave out the mingw-w64 figures")
    ap.add_argument("--call-sites", type=int, default=16, metavar="N",
                    help="call sites of a kind in the per-call-site units (default 16)")
    ap.add_argument("--call-sites-only", action="store_true",
                    help="only the bytes per call site (no library build)")
    ap.add_argument("--locale-off", action="store_true",
                    help="measure the library built with ZANT_LOCALE=OFF")
    args = ap.parse_args(argv[1:])
    if args.call_sites_only:
        with_mingw = not args.no_mingw and shutil.which(MINGW_CXX) is not None
        columns = measure_call_sites(os.path.abspath(args.work), args.call_sites,
                                     with_mingw)
        print(f"Measured {time.strftime('%Y-%m-%d')} with g++ "
              f"{run([LINUX_CXX, '-dumpfullversion']).strip()}.")
        print()
        print_call_sites(columns, args.call_sites)
        return 0
    suffix = ""
    if args.locale_off:
        LIBRARY_OPTIONS.append("-DZANT_LOCALE=OFF")
        DEFINES.append("-DZANT_LOCALE=0")
        suffix = "-nolocale"

    work = os.path.abspath(args.work)
    programs = os.path.join(work, "programs" + suffix)
    os.makedirs(programs, exist_ok=True)
    sources = collections.OrderedDict()
    for n, text in PROGRAMS.items():
        sources[n] = os.path.join(programs, "hello_" + n + ".cc")
        with open(sources[n], "w") as f:
            f.write(text)

    with_mingw = not args.no_mingw and shutil.which(MINGW_CXX) is not None
    print("footprint: building the static libraries", file=sys.stderr)
    linux_lib = (find_library(args.linux_build) if args.linux_build
                 else build_library(os.path.join(work, "linux" + suffix), toolchain=False))
    mingw_lib = None
    if with_mingw:
        mingw_lib = (find_library(args.mingw_build) if args.mingw_build
                     else build_library(os.path.join(work, "mingw" + suffix), toolchain=True))

    print("footprint: counting preprocessed lines", file=sys.stderr)
    lines = {h: (preprocessed_lines(LINUX_CXX, h),
                 preprocessed_lines(MINGW_CXX, h) if with_mingw else None) for h in HEADERS}
    print(f"footprint: timing {args.runs} compile rounds", file=sys.stderr)
    times = compile_times(sources, programs, args.runs)
    print("footprint: linking", file=sys.stderr)
    linux_sizes = build_programs(LINUX_CXX, "strip", sources, linux_lib, programs, "", [])
    mingw_sizes = (build_programs(MINGW_CXX, MINGW_STRIP, sources, mingw_lib, programs,
                                  ".exe", ["-static"]) if with_mingw else None)

    versions = f"g++ {run([LINUX_CXX, '-dumpfullversion']).strip()}"
    if with_mingw:
        versions += f" and {MINGW_CXX} {run([MINGW_CXX, '-dumpversion']).strip()}"
    given = [d for d in (args.linux_build, args.mingw_build) if d]
    built = ("libzant.a from " + ", ".join(given) if given
             else "libzant.a built here (Release, static)")
    if args.locale_off:
        built += ", with ZANT_LOCALE=OFF"
    print(f"Measured {time.strftime('%Y-%m-%d')} with {versions}; {built}.")
    print()
    print_headline(lines, times, args.runs, linux_sizes, mingw_sizes)
    print()
    print_linux_breakdown(programs)
    if with_mingw:
        print()
        print_mingw_breakdown(programs)
    print()
    print_call_sites(measure_call_sites(work, args.call_sites, with_mingw), args.call_sites)
    return 0


def verdict(value, limit):
    return "met" if value <= limit else "missed"


def print_headline(lines, times, runs, linux_sizes, mingw_sizes):
    """The tables of header weight, compile time and size. The targets are the
    library's goals, shown beside the figures; nothing depends on them."""
    with_mingw = mingw_sizes is not None
    print("| header | `g++ -std=c++17 -E` lines |" +
          (" mingw-w64 |" if with_mingw else "") + " target | |")
    print("|---|---|" + ("---|" if with_mingw else "") + "---|---|")
    for h in HEADERS:
        row = f"| `<{h}>` | {lines[h][0]:,} |"
        if with_mingw:
            row += f" {lines[h][1]:,} |"
        if h == "zant/format.h":
            row += f" <= {FORMAT_H_LINES:,} | {verdict(lines[h][0], FORMAT_H_LINES)} |"
        else:
            row += " | |"
        print(row)
    print()
    print("| hello-world | " + " | ".join(LABELS[n] for n in PROGRAMS) +
          " | zant / iostream | zant - printf | target | |")
    print("|---|---|---|---|---|---|---|---|")
    for label, index in [("compile, wall (s)", 0), ("compile, CPU (s)", 1)]:
        ratio = times["zant"][index] / times["iostream"][index]
        print(f"| {label}, `g++ -O2 -c`, median of {runs} | " +
              " | ".join(f"{times[n][index]:.3f}" for n in PROGRAMS) +
              f" | {ratio:.2f} | | <= 1.00 | {verdict(ratio, 1.0)} |")
    rows = [("stripped size, Linux g++ (bytes)", linux_sizes, "zant <= 100 KiB",
             lambda s: s["zant"] <= SIZE_LIMIT)]
    if with_mingw:
        rows.append(("stripped size, mingw-w64 `-static -O2` (bytes)", mingw_sizes,
                     "zant - printf <= 100 KiB",
                     lambda s: s["zant"] - s["printf"] <= SIZE_LIMIT))
    for label, sizes, target, met in rows:
        print(f"| {label} | " + " | ".join(kib(sizes[n]) for n in PROGRAMS) +
              f" | | {kib(sizes['zant'] - sizes['printf'])} | {target} | "
              f"{'met' if met(sizes) else 'missed'} |")


def print_linux_breakdown(programs):
    exe = os.path.join(programs, "zant")
    print("Where the Linux zant program's bytes go: its sized zant symbols "
          "(`nm --size-sort -S -C`) by area:")
    print()
    print("| area | char and untyped | wchar_t | total |")
    print("|---|---|---|---|")
    total = [0, 0]
    for area, (narrow, wide) in symbol_areas(exe).items():
        if narrow + wide == 0:
            continue
        total[0] += narrow
        total[1] += wide
        print(f"| {area} | {narrow:,} | {wide:,} | {narrow + wide:,} |")
    print(f"| all sized zant symbols | {total[0]:,} | {total[1]:,} | {sum(total):,} |")
    print()
    print("The sections that grow by 512 bytes or more beside the printf program:")
    print()
    zs = section_sizes(exe)
    ps = section_sizes(os.path.join(programs, "printf"))
    print("| section | zant program | printf program | difference |")
    print("|---|---|---|---|")
    for sec in sorted(zs, key=lambda sec: ps.get(sec, 0) - zs[sec]):
        grown = zs[sec] - ps.get(sec, 0)
        if grown >= 512:
            print(f"| `{sec}` | {zs[sec]:,} | {ps.get(sec, 0):,} | {grown:,} |")
    print()
    print("The members of libzant.a that the link pulls in (a member comes whole), each "
          "with the first reference that pulled it:")
    print()
    contrib, pulls = parse_map(os.path.join(programs, "zant.map"))
    for member, by, symbol in pulls:
        lib, name = library_of(member)
        if lib == "libzant.a":
            by_name = library_of(by)[1]
            by_text = f"`{by_name}`" if by_name else "the program"
            print(f"- `{name}` ({contrib[member]:,} bytes), by {by_text}: `{symbol}`")


def print_mingw_breakdown(programs):
    print("Where the mingw-w64 programs' bytes go (the sections that take room in the "
          "image, from the linker map; a member of libstdc++.a counts as std::locale's "
          "when its chain of first references leads to `locale.o` or `locale_init.o`):")
    print()
    zg, pulls = mingw_breakdown(os.path.join(programs, "zant.exe.map"))
    pg, _ = mingw_breakdown(os.path.join(programs, "printf.exe.map"))
    print("| from | zant program | printf program |")
    print("|---|---|---|")
    for g in zg:
        print(f"| {g} | {zg[g]:,} | {pg[g]:,} |")
    print()
    first = [(by, sym) for m, by, sym in pulls
             if m.endswith("(locale.o)") or m.endswith("(locale_init.o)")]
    if first:
        print("std::locale comes in through " + ", ".join(
            f"`{library_of(by)[1] or by}` (`{sym}`)" for by, sym in first) + ".")
        print()
    contrib, _ = parse_map(os.path.join(programs, "zant.exe.map"))
    puller = {m: (by, sym) for m, by, sym in pulls}
    others = sorted(((size, path) for path, size in contrib.items()
                     if library_of(path)[1] and library_of(path)[0] != "libzant.a"),
                    reverse=True)[:12]
    print("The largest members of other libraries in the zant program:")
    print()
    print("| member | bytes | first pulled by |")
    print("|---|---|---|")
    for size, path in others:
        lib, name = library_of(path)
        by, sym = puller.get(path, ("", ""))
        by_lib, by_name = library_of(by) if by else ("", "")
        print(f"| {lib}({name}) | {size:,} | {by_name or by_lib} (`{sym[:70]}`) |")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
