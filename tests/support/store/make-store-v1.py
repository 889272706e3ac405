#!/usr/bin/env python3
"""Writes store-v1.sqlite: the test models as first released, before Entry gained needsSync,
syncAttempts and hourlyRate, before Project gained deliveryModeRaw, while billingStatusRaw was
still stored as "billingStatus", and before the Signal and Tag models existed.

Run from this folder; the output is committed so the test never depends on this script."""
from storefixture import fresh_database, uid

PATH = "store-v1.sqlite"

db = fresh_database(PATH)
db.executescript(
    """
    CREATE TABLE "Client" ("id" BLOB PRIMARY KEY NOT NULL, "name" TEXT);
    CREATE TABLE "Project" ("id" BLOB PRIMARY KEY NOT NULL, "name" TEXT, "client" BLOB);
    CREATE TABLE "Task" ("id" BLOB PRIMARY KEY NOT NULL, "name" TEXT, "isBillable" INTEGER,
                         "lastUsedAt" INTEGER, "estimatedHours" REAL, "project" BLOB);
    CREATE TABLE "Entry" ("id" BLOB PRIMARY KEY NOT NULL, "startedAt" INTEGER, "endedAt" INTEGER,
                          "note" TEXT, "billingStatus" TEXT, "durationSeconds" REAL, "userId" BLOB,
                          "task" BLOB);
    PRAGMA user_version = 1;
    """
)
db.execute('INSERT INTO "Client" VALUES (?, ?)', (uid(1), "Acme"))
db.execute('INSERT INTO "Project" VALUES (?, ?, ?)', (uid(2), "Website", uid(1)))
db.execute('INSERT INTO "Task" VALUES (?, ?, ?, ?, ?, ?)', (uid(3), "Design", 1, 1700000000000, 2.5, uid(2)))
db.execute('INSERT INTO "Entry" VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(4), 1700000000000, 1700003600000, "first", "invoiced", 3600.0, None, uid(3)))
db.execute('INSERT INTO "Entry" VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
           (uid(5), 1700010000000, None, "running", None, None, uid(9), uid(3)))
db.commit()
db.close()
