#pragma once

// A store in memory with clients, projects, tasks and entries made in one line each, for the
// clients screen's figures: statistics, row metrics, order and cards.
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QMetaType>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct ClientsFigureFixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment,
            WorkspaceInvoiceSettings>());
    QUuid workspaceId = QUuid::createUuid();

    ModelContext &context() { return store->mainContext(); }

    Client *client(const QString &name, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(Client::make({.workspaceId = workspaceId,
            .name = name,
            .defaultRate = std::move(rate),
            .createdAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate),
            .updatedAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate)}));
    }

    Project *project(const QString &name, Client *client, std::optional<Decimal> rate = std::nullopt,
        bool archived = false)
    {
        return context().insert(Project::make({.workspaceId = workspaceId,
            .name = name,
            .colorHex = QStringLiteral("#FF9500"),
            .defaultRate = std::move(rate),
            .isArchived = archived,
            .updatedAt = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate),
            .client = client}));
    }

    TaskItem *task(const QString &name, Project *project, std::optional<double> estimate = std::nullopt)
    {
        return context().insert(TaskItem::make(
            {.workspaceId = workspaceId, .name = name, .estimatedHours = estimate, .project = project}));
    }

    /// A stopped entry of `seconds` from `start`, or a running one when `seconds` is negative.
    TimeEntry *entry(TaskItem *task, const QDateTime &start, double seconds, bool billable = true,
        std::optional<QString> status = std::nullopt, std::optional<Decimal> rate = std::nullopt)
    {
        return context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = seconds < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(seconds * 1000))),
            .isBillable = billable,
            .billingStatusRaw = std::move(status),
            .hourlyRate = std::move(rate),
            .durationSeconds = seconds < 0 ? std::nullopt : std::optional(seconds),
            .task = task}));
    }
};

struct InvoiceShape {
    QString status = QStringLiteral("sent");
    QString total = QStringLiteral("100");
    QDateTime issuedAt;
    QDateTime dueAt;
    QString currency = QStringLiteral("USD");
    QString number = QStringLiteral("1");
    /// Payments, each an amount paid on `paidAt`.
    QStringList payments = {};
    QDateTime paidAt = {};
    bool onServer = true;
};

Q_DECLARE_METATYPE(InvoiceShape)

/// An invoice of `client` (matched by its backend id) with its payments.
inline Invoice *addInvoice(ModelContext &context, const Client &client, const InvoiceShape &shape)
{
    Invoice *invoice = context.insert(
        Invoice::make({.supabaseId = shape.onServer ? std::optional(QUuid::createUuid()) : std::nullopt,
            .workspaceId = client.workspaceId(),
            .invoiceNumber = shape.number,
            .status = shape.status,
            .issuedAt = shape.issuedAt,
            .dueAt = shape.dueAt,
            .total = *Decimal::fromString(shape.total),
            .currency = shape.currency,
            .clientSupabaseId = client.supabaseId()}));
    for (const QString &amount : shape.payments) {
        context.insert(InvoicePayment::make({.invoiceId = invoice->id(),
            .amount = *Decimal::fromString(amount),
            .paidAt = shape.paidAt,
            .invoice = invoice}));
    }
    return invoice;
}

inline Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}
