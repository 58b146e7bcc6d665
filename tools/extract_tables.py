#!/usr/bin/env python3
"""Extracts the property tables and choice lists from the design document
(markdown) into the plain fixture that tests/show checks the C++ tables against.

usage: extract_tables.py DOCUMENT.md > tests/show/data/property_tables.txt

Output lines (TAB separated):
  PROPS <kind>                      start of a property table
  P <index> <name> <code> <min> <max> <dx> <dy> <dz> <comp> <allkeys> <scale> <int> <editor>
  CHOICE <list>                     start of a choice list
  C <index> <name> <code>
Pi fractions are written as the single-precision decimals used in the tables.
"""
import re
import sys

PI = {"π": "3.1415927", "2π": "6.2831855", "π/2": "1.5707964", "π/4": "0.7853982"}


def number(text):
    text = text.strip()
    sign = ""
    if text.startswith("-"):
        sign, text = "-", text[1:]
    if text in PI:
        return sign + PI[text]
    float(text)  # must be a plain number
    return sign + text


def unquote(text):
    text = text.strip()
    if not (text.startswith('"') and text.endswith('"')):
        raise ValueError("not a quoted literal: " + text)
    return text[1:-1]


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    # The tables run from the first property-table heading to the next "Interfaces" heading.
    start = next(i for i, l in enumerate(lines) if re.match(r"^\*\w+\* property table:", l))
    end = next(i for i, l in enumerate(lines) if i > start and l.startswith("**Interfaces**"))
    lines = lines[start:end]
    out = []
    mode = None
    for line in lines:
        m = re.match(r"^\*(\w+)\* property table:", line)
        if m:
            mode = "P"
            out.append("PROPS\t" + m.group(1))
            continue
        m = re.match(r"^\*(.+?) \((?:first|second) choice list.*\)\* \((\d+) entries\):", line) or \
            re.match(r"^\*(Animation curve list) .*\((\d+) entries\):", line)
        if m:
            mode = "C"
            out.append("CHOICE\t" + m.group(1))
            continue
        if not line.startswith("| ") or line.startswith("| #") or line.startswith("| Index") or line.startswith("|---"):
            if line.startswith("**Interfaces**"):
                mode = None
            continue
        c = cells(line)
        if mode == "P":
            if len(c) != 11:
                raise ValueError("bad property row: " + line)
            d = [number(v) for v in c[5].split(",")]
            if len(d) != 3:
                raise ValueError("bad defaults: " + line)
            yn = {"Y": "1", "N": "0"}
            out.append("\t".join(["P", c[0], unquote(c[1]), unquote(c[2]), number(c[3]), number(c[4])] + d +
                                 [c[6], yn[c[7]], number(c[8]), yn[c[9]], c[10]]))
        elif mode == "C":
            if len(c) != 3:
                raise ValueError("bad choice row: " + line)
            out.append("\t".join(["C", c[0], unquote(c[1]), unquote(c[2])]))
    print("\n".join(out))


if __name__ == "__main__":
    main()
