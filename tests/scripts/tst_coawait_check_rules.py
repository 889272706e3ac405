#!/usr/bin/env python3
"""The co_await check on one-file trees: each case a coroutine's line and whether it must be reported."""
import os, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
check = os.path.join(here, '..', '..', 'scripts', 'coawait-check.py')

CASES = [
    # Amid && and ||, or in a loop's condition after one of them: evaluated out of turn.
    ('between two', 'if (!self || !co_await wait(self->clock) || !self) co_return;', True),
    ('loop after and', 'while (self && co_await wait(self->clock)) tick();', True),
    ('loop amid', 'while (self && co_await wait(self->clock) && self) co_await self->pull();', True),
    ('over lines', 'if (!self\n    || !co_await wait(self->clock)\n    || !self)\n    co_return;', True),
    # Each of these is compiled as written.
    ('own statement', 'const bool waited = co_await wait(self->clock);', False),
    ('first of two', 'if (!co_await wait(clock) || !self) co_return;', False),
    ('last of two', 'bool ok = !sharing || co_await send();', False),
    ('loop first', 'while (co_await wait(clock) && self) tick();', False),
    ('guarded statement', 'if (self && ready) co_await self->pull(a && b);', False),
    ('loop body', 'while (self && again()) row = co_await push();', False),
    ('in a comment', '// if (!self || !co_await wait() || !self)\nco_await wait();', False),
]

failures = 0
for name, line, reported in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'src'))
        with open(os.path.join(root, 'src', 'Case.cpp'), 'w') as f:
            f.write('QCoro::Task<> run()\n{\n    ' + line + '\n}\n')
        result = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
    if (result.returncode != 0) != reported:
        failures += 1
        print(f'FAIL {name}: reported={result.returncode != 0}, expected {reported}\n{result.stdout}')
print(f'{len(CASES) - failures} of {len(CASES)} cases as expected')
sys.exit(1 if failures else 0)
