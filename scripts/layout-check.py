#!/usr/bin/env python3
"""Checks src/ against the layout rule: a layer folder includes no feature and no app code, one
feature's views include no other feature's views, no feature includes the app, no feature's QML imports
another feature's QML module or the app's, and no feature links the app chrome in CMake.
Prints each break and exits 1 when there is one. Takes another src folder as its argument (to try it)."""
import os, re, sys

LAYERS = {'platform', 'models', 'sync', 'timer', 'money', 'kit', 'search', 'notifications', 'navigation',
          'entryrows', 'invoicerows'}
APP = 'app'
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
QML_IMPORT = re.compile(r'^\s*import\s+(Velto(?:\.\w+)*)\b')
QML_MODULE = re.compile(r'\b(?:velto|qt)_add_qml_module\s*\(\s*(\w+)[^)]*?\bURI\s+([\w.]+)', re.S)
TARGET = re.compile(r'\b(?:velto_add_qml_module|qt_add_qml_module|velto_add_library|qt_add_library|add_library)'
                    r'\s*\(\s*(\w+)')
# Every QML module of a feature is its views; these many imports of another feature's are still left.
QML_IMPORTS_LEFT = 0


def area(path):
    """The top folder of a path under src/, and whether the file is part of a views folder."""
    parts = path.split('/')
    return parts[0], 'views' in parts[:-1]


def sources(src, endings):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith(endings):
                full = os.path.join(folder, name)
                with open(full, encoding='utf-8', errors='replace') as f:
                    yield os.path.relpath(full, src), f.read()


def without_comments(cmake):
    return re.sub(r'#[^\n]*', '', cmake)


def include_breaks(src):
    broken = []
    for rel, text in sources(src, ('.h', '.cpp')):
        for number, line in enumerate(text.splitlines(), 1):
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
            elif a not in LAYERS and a != APP and b == APP:
                broken.append(f'a feature includes the app: {where}')
    return broken


def qml_import_breaks(src, modules):
    """`modules` maps each QML module's URI to the top folder it is built in. Gives the imports of
    the app or by a layer, and apart those of another feature's views."""
    broken, across = [], []
    for rel, text in sources(src, ('.qml', '.js')):
        a = area(rel)[0]
        if a == APP:
            continue
        for number, line in enumerate(text.splitlines(), 1):
            m = QML_IMPORT.match(line)
            b = modules.get(m.group(1)) if m else None
            if b is None or b == a or b in LAYERS:
                continue
            where = f'{rel}:{number}: {m.group(1)}'
            if a in LAYERS:
                broken.append(f'a layer imports a feature or the app: {where}')
            elif b == APP:
                broken.append(f'a feature imports the app: {where}')
            else:
                across.append(f"a feature's views import another feature's views: {where}")
    return broken, across


def link_breaks(src, cmakes):
    """A feature's CMake naming an app target (or its QML plugin) links the app chrome."""
    app = set()
    for rel, text in cmakes.items():
        if area(rel)[0] == APP:
            for name in TARGET.findall(text):
                app.update({name, name + 'plugin'})
    broken = []
    for rel, text in cmakes.items():
        a = area(rel)[0]
        if a == APP or '/' not in rel:
            continue
        for number, line in enumerate(text.splitlines(), 1):
            for word in re.findall(r'[\w]+', line):
                if word in app:
                    broken.append(f'a feature or layer links the app: {rel}:{number}: {word}')
    return broken


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'src')
    cmakes = {rel: without_comments(text) for rel, text in sources(src, ('CMakeLists.txt',))}
    modules = {uri: area(rel)[0] for rel, text in cmakes.items() for _, uri in QML_MODULE.findall(text)}
    imported, imports = qml_import_breaks(src, modules)
    broken = include_breaks(src) + link_breaks(src, cmakes) + imported
    for line in broken + imports:
        print(line)
    if len(imports) < QML_IMPORTS_LEFT:
        print(f'{len(imports)} QML imports across features left: lower QML_IMPORTS_LEFT to it')
    return 1 if broken or len(imports) > QML_IMPORTS_LEFT else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
