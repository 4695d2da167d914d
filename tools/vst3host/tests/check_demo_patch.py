#!/usr/bin/env python3
"""Checks that each line of a plug-in patch sets the parameter its comment names: the host id's
title (kv-vst3host --list-params) must be that engine parameter's display name
(scripts/gen/kelvane_host_params.tsv). Host ids follow the description, so a regenerated
description can move them under a patch written by hand."""
import re
import subprocess
import sys

host, bundle, patch, names = sys.argv[1:5]
display = {}
for line in open(names, encoding='utf-8'):
    cols = line.rstrip('\n').split('\t')
    if len(cols) > 2 and cols[0] == 'param':
        display[cols[1]] = cols[2]
listing = subprocess.run([host, bundle, '--list-params'], capture_output=True, text=True,
                         check=True).stdout
titles = {}
for line in listing.splitlines():
    m = re.match(r'\s*(\d+)\s+default .*flags 0x[0-9a-f]+\s+(.*?)(?: \[[^\]]*\])?$', line)
    if m:
        titles[int(m.group(1))] = m.group(2)
faults = []
for number, line in enumerate(open(patch, encoding='utf-8'), 1):
    m = re.match(r'\s*(\d+)\s*=\s*[-0-9.]+\s*#\s*(\w+)', line)
    if not m:
        continue
    pid, name = int(m.group(1)), m.group(2)
    want = display.get(name)
    got = titles.get(pid)
    if want is None or got != want:
        faults.append(f'{patch}:{number}: id {pid} is "{got}", {name} is "{want}"')
print('\n'.join(faults) if faults else f'{patch}: every id names its parameter')
sys.exit(1 if faults else 0)
