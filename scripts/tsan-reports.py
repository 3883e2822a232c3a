#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Sorts the ThreadSanitizer reports of a log: a report whose racing accesses are both made
# inside Qt (the first frame past TSan's interceptors lies in a libQt5 or libQt6 library, as in Qt's
# posted-event list and thread pool, whose QMutex TSan cannot see and whose internal
# functions it cannot name) is Qt's own; any other is ours and is printed.
#   tsan-reports.py LOG    prints "OURS QT", then our reports whole
import re
import sys


def first_frame_module(stack):
    for line in stack:
        m = re.match(r"\s+#\d+ \S.* \((\S+?)\+0x[0-9a-f]+\)$", line)
        if not m:
            m = re.match(r"\s+#\d+ \S.* (\S+):\d+(?::\d+)? ", line + " ")
            module = m.group(1) if m else ""
        else:
            module = m.group(1)
        if "libtsan" in module or "sanitizer_common" in line or "tsan_" in line:
            continue
        return module
    return ""


def access_stacks(report):
    stacks, current = [], None
    for line in report.splitlines():
        if re.match(r"  (Previous )?(atomic )?(Read|Write) of size", line):
            current = []
            stacks.append(current)
        elif current is not None and line.startswith("    #"):
            current.append(line)
        elif current is not None and not line.strip():
            current = None
    return stacks


text = open(sys.argv[1], errors="replace").read()
reports = re.findall(r"WARNING: ThreadSanitizer.*?SUMMARY: ThreadSanitizer[^\n]*", text, re.S)
ours = [r for r in reports
        if not r.startswith("WARNING: ThreadSanitizer: data race")
        or not all(re.search(r"libQt[56]", first_frame_module(s)) for s in access_stacks(r) or [[]])]
print(len(ours), len(reports) - len(ours))
for r in ours:
    print(r)
