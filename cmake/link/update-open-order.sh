#!/usr/bin/env bash
# Writes cmake/link/kelvane_vst3.open-order.txt after a default build: the plug-in's functions
# that run from its loading until its editor shows its first frames, found with callgrind on the
# editor bench under a virtual X server of its own. Rebuild afterwards to relink the plug-in.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
so=$build/kelvane/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so
out=cmake/link/kelvane_vst3.open-order.txt
work=$(mktemp -d)
trap 'cmake/xvfb/xvfb-server.sh stop "$work/xv" > /dev/null 2>&1 || true; rm -rf "$work"' EXIT
cmake/xvfb/xvfb-server.sh start "$work/xv" > /dev/null
KV_EDITOR_IDLE_EXIT_AT=mem_open cmake/xvfb/xvfb-exec.sh "$work/xv" \
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --compress-strings=no \
    --compress-pos=no "$build/bench/editor_idle/bench_editor_idle" \
    --benchmark_filter=BM_EditorMemory > "$work/bench.log" 2>&1
nm --defined-only "$so" | awk '$2 ~ /^[tTwW]$/ {print $3}' > "$work/mangled"
c++filt < "$work/mangled" > "$work/demangled"
/usr/bin/python3 - "$work" "$out" "$(basename "$so")" << 'PY'
import sys
work, out, module = sys.argv[1:4]
mangled = open(work + "/mangled").read().split("\n")
demangled = open(work + "/demangled").read().split("\n")
byName = {}
for symbol, name in zip(mangled, demangled):
    byName.setdefault(name, []).append(symbol)
run = set()
inModule = False
for line in open(work + "/callgrind.out", errors="replace"):
    if line.startswith("ob="):
        inModule = line.rstrip().endswith("/" + module)
    elif line.startswith("fn=") and inModule:
        # A cycle's member carries "'n" after its name.
        run.update(byName.get(line[3:].rstrip("\n").split("'")[0], []))
with open(out, "w") as f:
    f.write("# Functions of the plug-in run up to its editor's first frames "
            "(cmake/link/update-open-order.sh).\n")
    f.writelines(symbol + "\n" for symbol in sorted(run))
print(len(run), "functions")
PY
