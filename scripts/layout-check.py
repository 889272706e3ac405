#!/usr/bin/env python3
"""Checks src/ against the layout rule: a layer folder includes no feature and no app code, one
feature's views include no other feature's views, no feature includes the app, no feature's QML imports
another feature's QML module or the app's (in a QML file, or as a module's IMPORTS in CMake, which
every user of the module then imports too), and no feature links the app chrome in CMake.
Prints each break and exits 1 when there is one. Takes another src folder as its argument (to try it)."""
import os, re, sys

LAYERS = {'platform', 'models', 'sync', 'timer', 'money', 'kit', 'search', 'notifications', 'navigation',
          'entryrows', 'invoicerows'}
APP = 'app'
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
QML_IMPORT = re.compile(r'^\s*import\s+(Velto(?:\.\w+)*)\b')
QML_MODULE = re.compile(r'\b(?:velto|qt)_add_qml_module\s*\(\s*(\w+)[^)]*?\bURI\s+([\w.]+)', re.S)
MODULE_IMPORTS = re.compile(r'\b(?:velto|qt)_add_qml_module\s*\([^)]*?\bIMPORTS\s+([\w.\s]+?)(?=\s+[A-Z_]+\s|\s*\))',
                            re.S)
TARGET = re.compile(r'\b(?:velto_add_qml_module|qt_add_qml_module|velto_add_library|qt_add_library|add_library)'
                    r'\s*\(\s*(\w+)')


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


def qml_imports(src, cmakes):
    """Each QML import as (file, line number, URI): the import lines of QML files and the IMPORTS of
    each QML module's CMake block."""
    for rel, text in sources(src, ('.qml', '.js')):
        for number, line in enumerate(text.splitlines(), 1):
            m = QML_IMPORT.match(line)
            if m:
                yield rel, number, m.group(1)
    for rel, text in cmakes.items():
        for m in MODULE_IMPORTS.finditer(text):
            number = text.count('\n', 0, m.start(1)) + 1
            for uri in m.group(1).split():
                yield rel, number, uri


def qml_import_breaks(src, cmakes, modules):
    """`modules` maps each QML module's URI to the top folder it is built in. Every QML module of a
    feature is its views."""
    broken = []
    for rel, number, uri in qml_imports(src, cmakes):
        a, b = area(rel)[0], modules.get(uri)
        if a == APP or b is None or b == a or b in LAYERS:
            continue
        where = f'{rel}:{number}: {uri}'
        if a in LAYERS:
            broken.append(f'a layer imports a feature or the app: {where}')
        elif b == APP:
            broken.append(f'a feature imports the app: {where}')
        else:
            broken.append(f"a feature's views import another feature's views: {where}")
    return broken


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
    broken = include_breaks(src) + link_breaks(src, cmakes) + qml_import_breaks(src, cmakes, modules)
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
