#!/usr/bin/env python3
"""Extract the 83 interface text lists from the reference document.

Usage: extract_lists.py REFERENCE.md [--golden OUT] [--cpp OUT]

The reference document holds three tables of the interface texts:
  * the table of list numbers, section keys and counts ("file" and "used"),
  * the built-in English texts in locale-file order ("Built-in texts in file order"),
  * the lists that the fixed edits change, in program order ("Program order after the edits").

--golden writes the program-order lists (what every list holds after loading
without a locale file) for tests/locale/data; --cpp writes the file-order table
as C++ initialisers for src/locale/zlocale_builtin_texts.cpp.  The counts of all
three tables are checked against each other; any disagreement stops the script.
"""
import re
import sys

LIST_COUNT = 83
MAX_TEXTS = 30
NUMBER_WORDS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7}


def fail(msg):
    sys.exit("extract_lists: " + msg)


def section(text, start, end):
    a = text.find(start)
    if a < 0:
        fail("heading not found: " + start)
    b = text.find(end, a)
    if b < 0:
        fail("end marker not found: " + end)
    return text[a:b]


def unescape(s):
    return s.replace("\\r", "\r").replace("\\n", "\n")


def quoted(s):
    return [unescape(m) for m in re.findall(r'"((?:[^"\\]|\\.)*)"', s)]


def bullets(block):
    """Bullet items of a block, continuation lines joined."""
    items, cur = [], None
    for line in block.splitlines():
        if line.startswith("- "):
            if cur is not None:
                items.append(cur)
            cur = line[2:].strip()
        elif cur is not None and line.strip() and not line.startswith(("#", "|", "**")):
            cur += " " + line.strip()
        elif cur is not None:
            items.append(cur)
            cur = None
    if cur is not None:
        items.append(cur)
    return items


HEAD = re.compile(r"^((?:\d+ (?:[A-Z0-9]+|\(no key\))(?:, )?)+)(?: \((\d+|0 each)\))?:\s*(.*)$")


def parse_head(item):
    m = HEAD.match(item)
    if not m:
        fail("cannot read bullet: " + item)
    names = re.findall(r"(\d+) ([A-Z0-9]+|\(no key\))", m.group(1))
    count = m.group(2)
    return [(int(n), k) for n, k in names], count, m.group(3)


def parse_texts(count, body, item):
    if body.startswith("no texts"):
        return []
    m = re.match(r'^"([^"]*)" (\w+) times\.?$', body)
    if m:
        n = NUMBER_WORDS.get(m.group(2))
        if n is None:
            fail("unknown repetition: " + item)
        return [m.group(1)] * n
    return quoted(body)


def main(argv):
    if len(argv) < 2:
        fail(__doc__)
    src = open(argv[1], encoding="utf-8").read()
    golden_out = cpp_out = None
    i = 2
    while i < len(argv):
        if argv[i] == "--golden":
            golden_out = argv[i + 1]
        elif argv[i] == "--cpp":
            cpp_out = argv[i + 1]
        else:
            fail("unknown option " + argv[i])
        i += 2

    # List numbers, keys and counts.
    keys, file_counts, used_counts = {}, {}, {}
    for row in re.findall(r"^\| (\d+) \| ([A-Z0-9]+|\(none\)) \| [^|]* \| (\d+) \| (\d+) \|$", src, re.M):
        n = int(row[0])
        keys[n] = "" if row[1] == "(none)" else row[1]
        file_counts[n] = int(row[2])
        used_counts[n] = int(row[3])
    if sorted(keys) != list(range(LIST_COUNT)):
        fail("list table does not hold lists 0..82")

    # Built-in texts in file order.
    file_block = section(src, "Built-in texts in file order", "Program order after the edits")
    file_lists = {}
    for item in bullets(file_block):
        names, count, body = parse_head(item)
        texts = parse_texts(count, body, item)
        for n, k in names:
            if k != "(no key)" and k != keys[n]:
                fail("key of list %d differs: %s / %s" % (n, k, keys[n]))
            if n in file_lists:
                fail("list %d given twice" % n)
            file_lists[n] = list(texts)
            if count not in (None, "0 each") and int(count) != len(texts):
                fail("list %d declares %s texts, holds %d" % (n, count, len(texts)))
            if len(texts) != file_counts[n]:
                fail("list %d: %d texts, table says %d" % (n, len(texts), file_counts[n]))
    if sorted(file_lists) != list(range(LIST_COUNT)):
        fail("file-order texts do not cover lists 0..82")

    # Program order: the file order unless the edits change the list.
    prog_block = section(src, "Program order after the edits", "These program-order lists")
    prog_lists = {n: list(t) for n, t in file_lists.items()}
    for item in bullets(prog_block):
        names, count, body = parse_head(item)
        m = re.match(r'^as above with text (\d+) "([^"]*)"\.?$', body)
        for n, k in names:
            if k != keys[n]:
                fail("key of list %d differs: %s / %s" % (n, k, keys[n]))
            if m:
                prog_lists[n][int(m.group(1))] = m.group(2)
            else:
                texts = parse_texts(count, body, item)
                if count not in (None, "0 each") and int(count) != len(texts):
                    fail("list %d declares %s texts, holds %d" % (n, count, len(texts)))
                # The edits only drop and move texts; they never invent one.
                rest = list(file_lists[n])
                for t in texts:
                    if t not in rest:
                        fail("list %d: program order holds %r beyond the built-in texts" % (n, t))
                    rest.remove(t)
                prog_lists[n] = texts
    for n in range(LIST_COUNT):
        if len(prog_lists[n]) != used_counts[n]:
            fail("list %d: %d program-order texts, table says %d used"
                 % (n, len(prog_lists[n]), used_counts[n]))

    if golden_out:
        with open(golden_out, "w", encoding="utf-8", newline="\n") as f:
            f.write("# The 83 interface text lists after loading without a locale file, in program order.\n")
            f.write("# Made by tests/locale/extract_lists.py. Each list: \"list <number> <count> <key>\"\n")
            f.write("# (key \"-\" for none), then <count> lines of one text each; CR and LF written as \\r and \\n.\n")
            for n in range(LIST_COUNT):
                f.write("list %d %d %s\n" % (n, len(prog_lists[n]), keys[n] or "-"))
                for t in prog_lists[n]:
                    f.write(t.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n") + "\n")
    if cpp_out:
        def lit(t):
            return 'u"' + t.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r").replace("\n", "\\n") + '"'
        with open(cpp_out, "w", encoding="utf-8", newline="\n") as f:
            for n in range(LIST_COUNT):
                texts = file_lists[n]
                f.write("    // %d %s\n" % (n, keys[n] or "(no key)"))
                if not texts:
                    f.write("    {%d, {}},\n" % len(texts))
                    continue
                f.write("    {%d, {" % len(texts))
                line = ""
                parts = [lit(t) for t in texts]
                out = []
                for p in parts:
                    if len(line) + len(p) + 2 > 90:
                        out.append(line)
                        line = ""
                    line += p + ", "
                out.append(line)
                f.write("\n          ".join(s.rstrip() for s in out).rstrip(",") + "}},\n")
    print("extract_lists: %d lists, %d built-in texts, %d program-order texts"
          % (LIST_COUNT, sum(map(len, file_lists.values())), sum(map(len, prog_lists.values()))))


if __name__ == "__main__":
    main(sys.argv)
