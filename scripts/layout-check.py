#!/usr/bin/env python3
"""Checks the includes of src/ against the layout rule: a layer folder includes no feature and no app
code, and one feature's views include no other feature's views. Prints the features' includes of the
app chrome as a count (with -v, each one). Exits 1 when a rule is broken."""
import os, re, sys

LAYERS = {'platform', 'models', 'sync', 'timer', 'money', 'kit', 'search', 'notifications', 'navigation'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def area(path):
    """The top folder of a path under src/, and whether the file is part of a views folder."""
    parts = path.split('/')
    return parts[0], 'views' in parts[:-1]


def main():
    verbose = '-v' in sys.argv[1:]
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    broken, chrome = [], []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src)
            with open(full, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(src, m.group(1))):
                        continue
                    target = m.group(1)
                    (a, a_views), (b, b_views) = area(rel), area(target)
                    where = f'{rel}:{number}: {target}'
                    if a in LAYERS and b not in LAYERS:
                        broken.append(f'a layer includes a feature or the app: {where}')
                    elif a_views and b_views and a != b:
                        broken.append(f"a feature's views include another feature's views: {where}")
                    elif a not in LAYERS and a != 'app' and b == 'app':
                        chrome.append(where)
    for line in broken:
        print(line)
    if verbose:
        for line in chrome:
            print(f'a feature includes the app chrome: {line}')
    print(f'features including the app chrome: {len(chrome)}')
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
