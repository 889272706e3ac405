#!/usr/bin/env python3
"""Writes store-taxonomy-v1.sqlite: clients, projects and tasks as the first released program stored
them, before they remembered the server values last agreed on (serverBase) and their unwritten
edits (needsSync). One client, project and task, each linked to its backend row; the task has an
hourly rate of its own.

Run from this folder; the output is committed so the test never depends on this script."""
import uuid

from storefixture import TAXONOMY_V1_TABLES, fresh_database, uid

PATH = "store-taxonomy-v1.sqlite"
WORKSPACE = uuid.UUID("00000000-0000-4000-8000-0000000000aa").bytes
CREATED = 1767225600000  # 2026-01-01T00:00:00Z
UPDATED = 1767312000000  # 2026-01-02T00:00:00Z


def backend(n):
    return uuid.UUID(int=0x1000 + n).bytes


db = fresh_database(PATH)
db.executescript(
    TAXONOMY_V1_TABLES
    + """
    PRAGMA user_version = 1;
    """
)
db.execute('INSERT INTO "Client" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(1), backend(1), WORKSPACE, "Acme", "ops@acme.test", "#FF9500", "120.5", 0, CREATED, UPDATED))
db.execute('INSERT INTO "Project" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(2), backend(2), WORKSPACE, "Site", "#34C759", None, "fixed_scope", 0, CREATED, UPDATED, uid(1)))
db.execute('INSERT INTO "TaskItem" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(3), backend(3), WORKSPACE, None, "Design", None, "80", 1, 0, UPDATED, CREATED, UPDATED,
            "Wireframes", 6.5, "Build", uid(2)))
db.commit()
db.close()
