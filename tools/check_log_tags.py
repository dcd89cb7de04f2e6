#!/usr/bin/env python3
"""Finds log tags written by hand ("folder/file:label").

A tag typed out goes stale when its code moves; LogTag reads it from the
code's place instead. Fixed tags that log readers match live in log_tags.h.
"""
import os
import re
import sys

HAND_TAG = re.compile(r'QStringLiteral\("[a-z_]+(?:/[a-z_]+)+:[A-Za-z0-9_-]+"\)')


def main(roots):
    found = []
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(('.cpp', '.h')) or name == 'log_tags.h':
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    for number, line in enumerate(f, 1):
                        if HAND_TAG.search(line):
                            found.append(f'{path}:{number}: {line.strip()}')
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} hand-written log tags: use LogTag (its default is the caller\'s place)')
    return 1 if found else 0


sys.exit(main(sys.argv[1:]))
