#pragma once

// The local backend with Ann, who owns "Studio", and Bo, a member of it; a client with a mailbox
// address and an invoice of it on the backend, and the same invoice in a store in memory.
#include "AwaitBlocking.h"
#include "backend/AuthTestHarness.h"
#include "localbackend/FunctionRegistry.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

struct SendingFixture {
    static inline const QString annEmail = QStringLiteral("ann@example.com");
    static inline const QString boEmail = QStringLiteral("bo@example.com");

    AuthTestHarness auth;
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> store
        = open(StoreConfiguration::file(dir.filePath(QStringLiteral("send.store"))));
    QString annId = auth.createUser(annEmail);
    QString boId = auth.createUser(boEmail);
    QString studioId = auth.createWorkspace(annId, QStringLiteral("Studio"));
    QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Invoice *invoice = nullptr;

    SendingFixture()
    {
        auth.addMember(studioId, boId, QStringLiteral("member"), QStringLiteral("2026-02-01T00:00:00.000Z"));
        auth.backend().database().query(
            QStringLiteral(
                "INSERT INTO clients (id, workspace_id, name, email) VALUES (?, ?, 'Acme', 'ap@acme.test')"),
            {clientId, studioId});
        invoice = addInvoice(QStringLiteral("sent"), QStringLiteral("0042"));
    }

    ModelContext &context() { return store->mainContext(); }

    static std::unique_ptr<ModelContainer> open(const StoreConfiguration &configuration)
    {
        return ModelContainer::open(configuration,
            modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment,
                SyncTombstone, WorkspaceInvoiceSettings>());
    }

    /// The same store again, read-only: every save fails. Returns the invoice of `id` in it.
    Invoice *reopenReadOnly(const QUuid &id)
    {
        context().save(QStringLiteral("fixture"));
        store.reset();
        store = open(StoreConfiguration::readOnlyFile(dir.filePath(QStringLiteral("send.store"))));
        return context().find<Invoice>(id);
    }

    /// An invoice on the backend, due 20 days ago, and its local copy.
    Invoice *addInvoice(const QString &status, const QString &number, const QString &client = {})
    {
        const QUuid id = QUuid::createUuid();
        const QDateTime due = QDateTime::currentDateTimeUtc().addDays(-20);
        auth.backend().database().query(
            QStringLiteral(
                "INSERT INTO invoices (id, workspace_id, client_id, invoice_number, status, total, "
                "issued_at, due_at) VALUES (?, ?, ?, ?, ?, 1234.5, ?, ?)"),
            {id.toString(QUuid::WithoutBraces), studioId, client.isEmpty() ? clientId : client, number,
                status, due.addDays(-30).toString(Qt::ISODateWithMs), due.toString(Qt::ISODateWithMs)});
        return context().insert(Invoice::make({.supabaseId = id,
            .workspaceId = QUuid::fromString(studioId),
            .invoiceNumber = number,
            .status = status,
            .issuedAt = due.addDays(-30),
            .dueAt = due,
            .total = 1234,
            .clientSupabaseId = QUuid::fromString(client.isEmpty() ? clientId : client)}));
    }

    /// Makes the backend answer `name` with this status and body, and remember what it was asked.
    void script(const QString &name, int status, const QByteArray &body,
        QList<localbackend::HttpRequest> *asked = nullptr)
    {
        auth.backend().functions().add(name,
            [status, body, asked](localbackend::FunctionCall &call, localbackend::HttpResponder responder) {
                if (asked)
                    asked->append(call.request);
                responder.send({status, {{"Content-Type", "application/json"}}, body});
            });
    }

    static QJsonObject bodyOf(const localbackend::HttpRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
};

/// A small real PDF's bytes.
QByteArray samplePdf();
