"""What the store fixture scripts share: fresh files, ids as the store writes them, and the
client, project and task tables as the first released program created them."""
import os
import sqlite3
import uuid


def uid(n):
    return uuid.UUID(int=n).bytes


def fresh_database(path):
    if os.path.exists(path):
        os.remove(path)
    return sqlite3.connect(path)


TAXONOMY_V1_TABLES = """
    CREATE TABLE "Client" ("id" BLOB PRIMARY KEY NOT NULL, "supabaseId" BLOB, "workspaceId" BLOB,
        "name" TEXT, "email" TEXT, "colorHex" TEXT, "defaultRate" TEXT, "isArchived" INTEGER,
        "createdAt" INTEGER, "updatedAt" INTEGER);
    CREATE TABLE "Project" ("id" BLOB PRIMARY KEY NOT NULL, "supabaseId" BLOB, "workspaceId" BLOB,
        "name" TEXT, "colorHex" TEXT, "defaultRate" TEXT, "deliveryModeRaw" TEXT, "isArchived" INTEGER,
        "createdAt" INTEGER, "updatedAt" INTEGER, "client" BLOB);
    CREATE TABLE "TaskItem" ("id" BLOB PRIMARY KEY NOT NULL, "supabaseId" BLOB, "workspaceId" BLOB,
        "userId" BLOB, "name" TEXT, "colorHex" TEXT, "hourlyRate" TEXT, "isBillable" INTEGER,
        "isArchived" INTEGER, "lastUsedAt" INTEGER, "createdAt" INTEGER, "updatedAt" INTEGER, "note" TEXT,
        "estimatedHours" REAL, "stageName" TEXT, "project" BLOB);
"""
