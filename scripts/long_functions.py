#!/usr/bin/env python3
"""Lists the functions of src/ longer than a number of lines (default 100), longest first.

  scripts/long_functions.py [--over N] [DIR...]

A function is a definition whose body opens on a line that starts at the file's outer level or
one level into a class or namespace; its length runs from the line of its name to its closing
brace. Strings, characters and comments are skipped when braces are counted.
"""
import argparse
import pathlib
import re

SKIP = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|//.*|/\*.*?\*/')
RAW = re.compile(r'R"(\w*)\((?:.|\n)*?\)\1"')
HEAD = re.compile(r'^\s*(?:[\w:<>,~*&\s]+?\s)?[~\w:<>]+\s*\([^;]*$')


def functions(path):
    text = RAW.sub('""', path.read_text(encoding="utf-8", errors="replace"))
    text = re.sub(r'/\*.*?\*/', lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    lines = [SKIP.sub("", l) for l in text.split("\n")]
    depth, i = 0, 0
    scopes = []  # per open brace: is it a function body?
    start = None
    while i < len(lines):
        line = lines[i]
        for ch in line:
            if ch == "{":
                is_body = False
                if start is None and not any(scopes):
                    # a body: the text before this brace, back to the last ';', '{' or '}', holds a ')'
                    j, head = i, ""
                    while j >= 0 and j > i - 12:
                        head = lines[j] + "\n" + head
                        if re.search(r"[;{}]\s*$", lines[j - 1] if j > 0 else ";"):
                            break
                        j -= 1
                    head = head[: head.rfind("{")] if "{" in head else head
                    if ")" in head and not re.search(r"\b(namespace|class|struct|enum|union)\b", head) \
                            and not re.search(r"=\s*$", head.strip()[-2:]) and "=" not in head.split("(")[0]:
                        is_body, start = True, (j, head.strip().split("\n")[0])
                scopes.append(is_body)
            elif ch == "}" and scopes:
                if scopes.pop() and start is not None:
                    yield start[1], start[0] + 1, i - start[0] + 1
                    start = None
        i += 1


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--over", type=int, default=100)
    ap.add_argument("dirs", nargs="*", default=["src"])
    args = ap.parse_args()
    found = []
    for d in args.dirs:
        for p in sorted(pathlib.Path(d).rglob("*.cpp")):
            for name, line, length in functions(p):
                if length > args.over:
                    found.append((length, f"{p}:{line}", name[:90]))
    for length, where, name in sorted(found, reverse=True):
        print(f"{length:5d}  {where}  {name}")
    print(f"{len(found)} functions over {args.over} lines")


if __name__ == "__main__":
    main()
