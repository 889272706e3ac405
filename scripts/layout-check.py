#!/usr/bin/env python3
"""Checks the includes of src/ against the layout rule: a layer folder includes no feature and no app
code, one feature's views include no other feature's views, and no feature includes the app.
Prints each broken include and exits 1 when there is one."""
import os, re, sys

LAYERS = {'platform', 'models', 'sync', 'timer', 'money', 'kit', 'search', 'notifications', 'navigation'}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def area(path):
    """The top folder of a path under src/, and whether the file is part of a views folder."""
    parts = path.split('/')
    return parts[0], 'views' in parts[:-1]


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
    broken = []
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
                        broken.append(f'a feature includes the app: {where}')
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
