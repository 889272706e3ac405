#include "TaxonomyTestBed.h"

#include "AwaitBlocking.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseAuth.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

localbackend::LocalBackendSettings settings(const QTemporaryDir &dataDir)
{
    localbackend::LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.extraSchemaFiles.clear();
    settings.dataPath = dataDir.filePath(u"backend.sqlite"_s);
    return settings;
}

} // namespace

TaxonomyTestBed::TaxonomyTestBed()
    : m_backend(settings(m_dataDir))
{
    m_annSession = m_backend.signUp(u"ann@example.com"_s);
    m_annId = QUuid::fromString(LocalBackendFixture::userId(m_annSession));
    m_workspaceId = QUuid::fromString(m_backend.createWorkspace(m_annSession, u"Studio"_s));
}

std::unique_ptr<TaxonomyDevice> TaxonomyTestBed::device(const QString &email, const QString &storePath)
{
    auto device = std::make_unique<TaxonomyDevice>();
    device->store = ModelContainer::open(
        storePath.isEmpty() ? StoreConfiguration::memory() : StoreConfiguration::file(storePath),
        modelTypes<Client, Project, TaskItem, TimeEntry, Invoice, InvoiceLineItem, InvoicePayment>());
    device->client = std::make_unique<SupabaseClient>(
        m_backend.backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
    if (!email.isEmpty()) {
        if (email != u"ann@example.com"_s)
            m_backend.signUp(email);
        awaitBlocking(device->client->auth().signInWithPassword(email, u"password1"_s));
    }
    device->service = std::make_unique<TaxonomySyncService>(
        *device->client, device->context(), device->notifications, device->clock);
    device->service->setWorkspaceId(m_workspaceId);
    return device;
}

QUuid TaxonomyTestBed::addColleague(const QString &email)
{
    const QJsonObject session = m_backend.signUp(email);
    m_backend.join(m_annSession, UuidText::lower(m_workspaceId), session);
    return QUuid::fromString(LocalBackendFixture::userId(session));
}

QUuid TaxonomyTestBed::createWorkspace(const QString &name)
{
    return QUuid::fromString(m_backend.createWorkspace(m_annSession, name));
}

QJsonArray TaxonomyTestBed::rows(const QString &table)
{
    return m_backend
        .get(u"/rest/v1/"_s + table + u"?select=*"_s, LocalBackendFixture::accessToken(m_annSession))
        .array();
}

QJsonObject TaxonomyTestBed::row(const QString &table, const QUuid &id)
{
    const QJsonArray found = m_backend
                                 .get(u"/rest/v1/"_s + table + u"?select=*&id=eq."_s + UuidText::upper(id),
                                     LocalBackendFixture::accessToken(m_annSession))
                                 .array();
    return found.isEmpty() ? QJsonObject() : found.first().toObject();
}

QJsonObject TaxonomyTestBed::insertRow(const QString &table, const QJsonObject &row)
{
    const Reply reply = m_backend.post(u"/rest/v1/"_s + table, row,
        LocalBackendFixture::accessToken(m_annSession), {{"Prefer", "return=representation"}});
    if (reply.status != 201)
        qWarning() << "insert into" << table << "failed" << reply.status << reply.body;
    return reply.array().first().toObject();
}

void TaxonomyTestBed::insertRows(const QString &table, const QJsonArray &rows)
{
    const Reply reply
        = m_backend.post(u"/rest/v1/"_s + table, rows, LocalBackendFixture::accessToken(m_annSession));
    if (reply.status != 201)
        qWarning() << "insert into" << table << "failed" << reply.status << reply.body;
}

QJsonObject TaxonomyTestBed::updateRow(const QString &table, const QUuid &id, const QJsonObject &values)
{
    const Reply reply = m_backend.send("PATCH", u"/rest/v1/"_s + table + u"?id=eq."_s + UuidText::upper(id),
        QJsonDocument(values).toJson(QJsonDocument::Compact), {{"Prefer", "return=representation"}},
        LocalBackendFixture::accessToken(m_annSession));
    if (reply.status != 200)
        qWarning() << "update of" << table << "failed" << reply.status << reply.body;
    return reply.array().first().toObject();
}

void TaxonomyTestBed::deleteRow(const QString &table, const QUuid &id)
{
    const Reply reply = m_backend.send("DELETE", u"/rest/v1/"_s + table + u"?id=eq."_s + UuidText::upper(id),
        {}, {}, LocalBackendFixture::accessToken(m_annSession));
    if (reply.status != 204 && reply.status != 200)
        qWarning() << "delete of" << table << "failed" << reply.status << reply.body;
}
