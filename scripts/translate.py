#!/usr/bin/env python3
"""Fills unfinished entries of client/resources/zh.ts.

Reads lines "source<TAB>translation" (or "context<TAB>source<TAB>translation") from standard
input and writes the translation into every unfinished message with that source text (in that
context). Escapes "\\n", "\\r", "\\t" in either column stand for the control characters.
With --report it only lists the entries that are still unfinished.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

TS = Path(__file__).resolve().parent.parent / "client" / "resources" / "zh.ts"


def unescape(text):
    return text.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t")


def unfinished(tree):
    for ctx in tree.getroot().iter("context"):
        name = ctx.findtext("name")
        for msg in ctx.iter("message"):
            tr = msg.find("translation")
            if tr is None or tr.get("type") == "unfinished" or not (tr.text or "").strip():
                yield name, msg, tr


def main():
    tree = ET.parse(TS)
    if "--report" in sys.argv:
        left = [(c, m.findtext("source")) for c, m, _ in unfinished(tree)]
        for c, s in left:
            print(f"unfinished: {c}\t{s!r}")
        print(f"{len(left)} unfinished entries")
        return 0
    table = {}
    for line in sys.stdin.read().splitlines():
        if not line.strip():
            continue
        cols = line.split("\t")
        if len(cols) == 2:
            table[(None, unescape(cols[0]))] = unescape(cols[1])
        elif len(cols) == 3:
            table[(cols[0], unescape(cols[1]))] = unescape(cols[2])
        else:
            print(f"skipped malformed line: {line!r}", file=sys.stderr)
    filled = 0
    for ctx, msg, tr in unfinished(tree):
        src = msg.findtext("source")
        text = table.get((ctx, src), table.get((None, src)))
        if text is None:
            continue
        if tr is None:
            tr = ET.SubElement(msg, "translation")
        tr.text = text
        tr.attrib.pop("type", None)
        filled += 1
    body = ET.tostring(tree.getroot(), encoding="unicode")
    TS.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n", encoding="utf-8")
    print(f"filled {filled} entries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
