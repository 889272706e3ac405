#!/usr/bin/env python3
"""The layout check run on small trees: each case is one tree and the breaks it must report (none
for a tree that keeps the rule)."""
import importlib.util, io, os, sys, tempfile
from contextlib import redirect_stdout

here = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location('layout_check', os.path.join(here, '..', '..', 'scripts', 'layout-check.py'))
check = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(check)

APP = {
    'app/shell/menubar/CMakeLists.txt': 'qt_add_qml_module(velto_menubar\n    URI Velto.MenuBar\n)\n',
    'app/shell/Chrome.h': '#pragma once\n',
}
CLIENTS = {
    'clients/views/CMakeLists.txt': '# Velto.Clients, linked by velto_menubar users\n'
                                    'velto_add_qml_module(velto_clients\n    URI Velto.Clients\n    LIBS velto_kit\n)\n',
    'clients/views/ClientRow.qml': 'import QtQuick\nimport Velto.Controls\n',
    'clients/views/ClientRow.h': '#pragma once\n',
    'clients/ClientStats.h': '#pragma once\n',
}
KIT = {'kit/controls/CMakeLists.txt': 'velto_add_qml_module(velto_kit\n    URI Velto.Controls\n)\n'}
# A tree that keeps the rule: a feature's views use the kit, another feature's services and its own module.
CLEAN = {**APP, **CLIENTS, **KIT,
         'tracking/views/Ledger.qml': 'import Velto.Controls\nimport Velto.Tracking\n',
         'tracking/views/Ledger.cpp': '#include "clients/ClientStats.h"\n#include "kit/Missing.h"\n',
         'tracking/views/CMakeLists.txt': 'velto_add_qml_module(velto_ledger URI Velto.Tracking LIBS velto_clients)\n',
         'app/App.qml': 'import Velto.Clients\nimport Velto.MenuBar\n'}

CASES = [
    ('clean', {}, []),
    ('views import views', {'tracking/views/Ledger.qml': 'import Velto.Clients 1.0\n'},
     ["views import another feature's views: tracking/views/Ledger.qml:1: Velto.Clients"]),
    ('module imports views', {'tracking/views/CMakeLists.txt': 'velto_add_qml_module(velto_ledger URI Velto.Tracking\n'
                                                               '    IMPORTS Velto.Controls Velto.Clients\n'
                                                               '    LIBS velto_clients)\n'},
     ["views import another feature's views: tracking/views/CMakeLists.txt:2: Velto.Clients"]),
    ('feature imports app', {'tracking/views/Ledger.qml': '  import Velto.MenuBar\n'},
     ['a feature imports the app: tracking/views/Ledger.qml:1: Velto.MenuBar']),
    ('layer imports feature', {'kit/controls/Button.qml': 'import Velto.Clients\n'},
     ['a layer imports a feature or the app: kit/controls/Button.qml:1: Velto.Clients']),
    ('views include views', {'tracking/views/Ledger.cpp': '#include "clients/views/ClientRow.h"\n'},
     ["views include another feature's views: tracking/views/Ledger.cpp:1"]),
    ('layer includes feature', {'kit/Row.h': '#include "clients/ClientStats.h"\n'},
     ['a layer includes a feature or the app: kit/Row.h:1']),
    ('feature includes app', {'clients/ClientStats.cpp': '#include "app/shell/Chrome.h"\n'},
     ['a feature includes the app: clients/ClientStats.cpp:1']),
    ('feature links app', {'tracking/views/CMakeLists.txt': 'velto_add_library(velto_ledger\n'
                                                             '    LIBS velto_clients velto_menubarplugin)\n'},
     ['links the app: tracking/views/CMakeLists.txt:2: velto_menubarplugin']),
]


def run(files):
    with tempfile.TemporaryDirectory() as src:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), 'w') as f:
                f.write(text)
        out = io.StringIO()
        with redirect_stdout(out):
            code = check.main(['layout-check', src])
        return code, out.getvalue().splitlines()


failures = 0
for name, change, expected in CASES:
    code, lines = run({**CLEAN, **change})
    found = all(any(e in line for line in lines) for e in expected)
    if code != (1 if expected else 0) or not found or len(lines) != len(expected):
        failures += 1
        print(f'FAIL {name}: exit {code}, reported {lines}, expected {expected}')
sys.exit(1 if failures else 0)
