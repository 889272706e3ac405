#!/usr/bin/env python3
"""Lists each co_await that GCC 12 compiles wrong and fails when there is any: one after && or || in a
loop's condition, or between two of them in one expression, is evaluated even where the operands before
it decided (an owner already gone is used). Such a wait belongs in a statement of its own."""
import pathlib
import re
import sys

LOGIC = re.compile(r"&&|\|\|")


def condition_end(body, open_at):
    """The index of the parenthesis closing the one at `open_at`."""
    depth = 0
    for i in range(open_at, len(body)):
        depth += body[i] == "("
        depth -= body[i] == ")"
        if depth == 0:
            return i
    return len(body)


def out_of_turn(body, wait):
    head = re.match(r"\s*(if|while|for)\s*\(", body)
    start, end = 0, len(body)
    if head:
        close = condition_end(body, head.end() - 1)
        if wait.start() < close:
            start, end = head.end(), close
        else:
            start = close + 1  # the statement the condition guards
    before, after = body[start:wait.start()], body[wait.end():end]
    if head and head.group(1) != "if" and start == head.end():
        return LOGIC.search(before) is not None
    return LOGIC.search(before) is not None and LOGIC.search(after) is not None


root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
found = []
for path in sorted(p for d in ("src", "tests", "bench", "tools") for p in (root / d).rglob("*")
                   if p.suffix in (".cpp", ".h")):
    text = path.read_text(errors="ignore")
    if "co_await" not in text:
        continue
    # Comments and literals hold no code; they keep their lines.
    code = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"',
                  lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    for statement in re.finditer(r"[^;{}]*\bco_await\b[^;{}]*", code):
        body = statement.group(0)
        for wait in re.finditer(r"\bco_await\b", body):
            if out_of_turn(body, wait):
                line = code[:statement.start() + wait.start()].count("\n") + 1
                found.append(f"{path.relative_to(root)}:{line}: {' '.join(body.split())[:160]}")
print("\n".join(found))
print(f"co_await evaluated out of turn: {len(found)}")
sys.exit(1 if found else 0)
