#!/usr/bin/env python3
"""Checks that every relative link and picture in the given Markdown files
(default: README.md, ARCHITECTURE.md and docs/*.md) names a file that exists and, with a
#fragment, a heading of that file (GitHub's anchor rule). Prints each broken
link; exits 1 if there is one.
Usage: scripts/check-doc-links.py [FILE.md...]"""
import glob
import os
import re
import sys

LINK = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)\)')
FENCE = re.compile(r'^(```|~~~)')


def text_lines(path):
    """The file's lines outside fenced code blocks."""
    inside = False
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            if FENCE.match(line):
                inside = not inside
            elif not inside:
                yield n, line


def anchors(path):
    found, seen = set(), {}
    for _, line in text_lines(path):
        m = re.match(r'^#{1,6}\s+(.*?)\s*#*\s*$', line)
        if not m:
            continue
        slug = re.sub(r'[^\w\- ]', '', m.group(1).lower()).replace(' ', '-')
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f'{slug}-{count}')
    return found


def main(files):
    broken = links = 0
    for doc in files:
        for n, line in text_lines(doc):
            for target in LINK.findall(re.sub(r'`[^`]*`', '', line)):
                if re.match(r'^[a-z]+:', target):
                    continue  # a web address or mailto: not ours to check here
                links += 1
                path, _, fragment = target.partition('#')
                dest = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
                if not os.path.exists(dest):
                    print(f'{doc}:{n}: {target}: no file {dest}')
                    broken += 1
                elif fragment and (not dest.endswith('.md') or fragment not in anchors(dest)):
                    print(f'{doc}:{n}: {target}: no heading #{fragment} in {dest}')
                    broken += 1
    print(f'{len(files)} files, {links} relative links, {broken} broken')
    return 1 if broken else 0


if __name__ == '__main__':
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    sys.exit(main(sys.argv[1:] or ['README.md', 'ARCHITECTURE.md'] + sorted(glob.glob('docs/*.md'))))
