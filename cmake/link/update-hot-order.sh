#!/usr/bin/env bash
# Writes cmake/link/kelvaneProcessor.hot-order.txt after a default build: the processor
# library's functions that a host's process calls run (idle, one voice and sixteen, with and
# without the effects), found with callgrind on the peer bench, most instructions first. The
# library's link puts them together, so the code of an engine block shares fewer cache lines and
# pages. Rebuild afterwards to relink the library; a stale list only costs speed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/default
bench="$build/bench/peer_vst2/kv-peer-vst2"
plugin="$PWD/$build/kelvane/kelvane_vst3.vst3/Contents/x86_64-linux/kelvane_vst3.so"
peer=/usr/lib/vst/amsynth_vst.so
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Idle, one voice and sixteen, with and without the effects.
for voices in 0 1 16; do
    for column in plug-in plug+fx; do
        valgrind --tool=callgrind --demangle=no --callgrind-out-file="$out/cg.$voices.$column" \
            --toggle-collect='*CVst2Adapter*ProcessReplacingProc*' \
            "$bench" --peer "$peer" --only "$column" --voices "$voices" --runs 1 --seconds 2 \
            --plugin "$plugin" > /dev/null 2>&1
    done
done
python3 - "$out" cmake/link/kelvaneProcessor.hot-order.txt <<'PY'
import glob, re, sys

# Self instructions of each function of the processor library, summed over the runs. In the
# callgrind format a cost line after "calls=" is the call's inclusive cost, not the caller's own.
cost = {}
name_line = re.compile(r'^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$')
for path in glob.glob(sys.argv[1] + '/cg.*'):
    objects, functions = {}, {}
    ob = fn = None
    after_call = False
    for line in open(path, errors='replace'):
        line = line.rstrip('\n')
        m = name_line.match(line)
        if m:
            kind, key, name = m.groups()
            table = objects if kind in ('ob', 'cob') else functions
            if name:
                # A cycle's member carries "'n" after its name.
                table[key] = name.split("'")[0]
            if kind == 'ob':
                ob = objects.get(key)
            elif kind == 'fn':
                fn = functions.get(key)
            continue
        if line.startswith('calls='):
            after_call = True
            continue
        if line[:1] in '+-*0123456789' and line:
            if not after_call and fn and ob and ob.endswith('/libkelvaneProcessor.so'):
                parts = line.split()
                if len(parts) >= 2:
                    cost[fn] = cost.get(fn, 0) + int(parts[1])
            after_call = False
# A rare part split off a function compiled with counts stays with the other rare code.
ranked = sorted(((c, f) for f, c in cost.items() if c > 0 and not f.endswith('.cold')),
                reverse=True)
with open(sys.argv[2], 'w') as f:
    f.write("# Functions of the processor library that process calls run, most instructions first "
            "(cmake/link/update-hot-order.sh).\n")
    for _, name in ranked:
        f.write(name + '\n')
print('%d functions' % len(ranked))
PY
