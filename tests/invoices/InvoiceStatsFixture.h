#pragma once

// A store in memory with a workspace's clients, projects, entries and invoices made in one line
// each, the clock held at one instant in Europe/Berlin (which changes its clocks in March and
// October), for the invoice dashboard's figures.
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

struct InvoiceStatsFixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone, Invoice, InvoiceLineItem,
            InvoicePayment, WorkspaceInvoiceSettings>());
    QUuid workspaceId = QUuid::createUuid();
    QTimeZone zone {QByteArrayLiteral("Europe/Berlin")};
    /// Wednesday 15 April 2026, 12:00 in Berlin.
    QDateTime now = local("2026-04-15T12:00:00");

    ModelContext &context() { return store->mainContext(); }

    QDateTime local(const char *text) const
    {
        const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        return QDateTime(parsed.date(), parsed.time(), zone);
    }

    Client *client(const QString &name, std::optional<QString> email = std::nullopt, bool synced = true,
        std::optional<QUuid> workspace = std::nullopt)
    {
        return context().insert(
            Client::make({.supabaseId = synced ? std::optional(QUuid::createUuid()) : std::nullopt,
                .workspaceId = workspace.value_or(workspaceId),
                .name = name,
                .email = std::move(email)}));
    }

    Project *project(const QString &name, Client *owner, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(Project::make({.workspaceId = workspaceId,
            .name = name,
            .colorHex = QStringLiteral("#34C759"),
            .defaultRate = rate,
            .client = owner}));
    }

    Invoice *invoice(Client *owner, const QString &status, const QDateTime &issued, const QDateTime &due,
        const Decimal &total, const QString &currency = QStringLiteral("USD"),
        const QString &number = QStringLiteral("1"))
    {
        return context().insert(Invoice::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = workspaceId,
            .invoiceNumber = number,
            .status = status,
            .issuedAt = issued,
            .dueAt = due,
            .total = total,
            .currency = currency,
            .clientSupabaseId = owner ? owner->supabaseId() : std::nullopt}));
    }

    InvoicePayment *payment(Invoice *invoice, const Decimal &amount, const QDateTime &at)
    {
        return context().insert(InvoicePayment::make(
            {.invoiceId = invoice->id(), .amount = amount, .paidAt = at, .invoice = invoice}));
    }

    InvoiceLineItem *line(Invoice *invoice, std::optional<QString> projectName, const Decimal &amount)
    {
        return context().insert(InvoiceLineItem::make({.invoiceId = invoice->id(),
            .amount = amount,
            .projectName = std::move(projectName),
            .invoice = invoice}));
    }

    /// A stopped entry of `seconds`, or a running one when negative, on a task of `owner`.
    TimeEntry *entry(Project *owner, const QDateTime &start, double seconds, bool billable = true,
        std::optional<QString> status = std::nullopt, std::optional<Decimal> rate = std::nullopt)
    {
        TaskItem *task = context().insert(
            TaskItem::make({.workspaceId = workspaceId, .name = QStringLiteral("Work"), .project = owner}));
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = seconds < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(seconds * 1000))),
            .isBillable = billable,
            .billingStatusRaw = std::move(status),
            .hourlyRate = std::move(rate),
            .durationSeconds = seconds < 0 ? std::nullopt : std::optional(seconds),
            .task = task,
            .workspaceId = workspaceId}));
    }

    void currency(
        const QString &code, std::optional<QUuid> workspace = std::nullopt, const QDateTime &updated = {})
    {
        context().insert(WorkspaceInvoiceSettings::make({.workspaceId = workspace.value_or(workspaceId),
            .defaultCurrency = code,
            .updatedAt = updated.isValid() ? std::optional(updated) : std::nullopt}));
    }
};
