#!/usr/bin/env python3
"""Writes velto-store-v1.sqlite: the program's store as first released, with clients, projects,
tasks and time entries, before entries kept the server values they last agreed on and before
deleted records left tombstones. One entry is synced, one holds an edit not yet uploaded.

Run from this folder; the output is committed so the test never depends on this script."""
from storefixture import TAXONOMY_V1_TABLES, fresh_database, uid

PATH = "velto-store-v1.sqlite"

db = fresh_database(PATH)
db.executescript(
    TAXONOMY_V1_TABLES
    + """
    CREATE TABLE "TimeEntry" ("id" BLOB PRIMARY KEY NOT NULL, "startedAt" INTEGER, "endedAt" INTEGER,
        "note" TEXT, "isBillable" INTEGER, "billingStatusRaw" TEXT, "hourlyRate" TEXT, "createdAt" INTEGER,
        "updatedAt" INTEGER, "durationSeconds" REAL, "roundingMinutes" INTEGER, "categoryId" BLOB,
        "categoryName" TEXT, "categoryColorHex" TEXT, "categorySystemKeyRaw" TEXT, "categoryConfidence" REAL,
        "categorySource" TEXT, "task" BLOB, "taskSupabaseId" BLOB, "userId" BLOB, "workspaceId" BLOB,
        "needsSync" INTEGER, "lastSyncedAt" INTEGER, "lastSyncError" TEXT, "syncAttempts" INTEGER,
        "longRunningAlertThresholdHours" INTEGER);
    PRAGMA user_version = 1;
    """
)
T = 1772614800000  # 2026-03-04 09:00 UTC
db.execute('INSERT INTO "Client" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(1), uid(101), uid(900), "Acme", None, None, "120", 0, T, T))
db.execute('INSERT INTO "Project" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(2), uid(102), uid(900), "Website", "#34C759", None, "ongoing", 0, T, T, uid(1)))
db.execute('INSERT INTO "TaskItem" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(3), uid(103), uid(900), uid(800), "Design", None, None, 1, 0, T, T, T, None, None, None, uid(2)))
entry = 'INSERT INTO "TimeEntry" VALUES (' + ", ".join("?" * 26) + ")"
db.execute(entry, (uid(4), T, T + 3600000, "synced", 1, "unbilled", None, T, T + 3600000, 3600.0, 0,
                   None, None, None, None, None, None, uid(3), uid(103), uid(800), uid(900),
                   0, T + 3600000, None, 0, None))
db.execute(entry, (uid(5), T + 7200000, T + 9000000, "edited offline", 1, "unbilled", None, T + 7200000,
                   T + 9000000, 1800.0, 0, None, None, None, None, None, None, uid(3), uid(103), uid(800),
                   uid(900), 1, T + 7300000, "offline", 2, None))
db.commit()
db.close()
