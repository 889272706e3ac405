#include "models/WorkspaceInvoiceSettings.h"

#include "platform/store/EntityBuilder.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

const Entity &WorkspaceInvoiceSettings::entity()
{
    using S = WorkspaceInvoiceSettings;
    static const Entity entity
        = EntityBuilder<S>(u"WorkspaceInvoiceSettings"_s)
              .attribute(u"workspaceId"_s, &S::m_workspaceId)
              .attribute(u"companyName"_s, &S::m_companyName)
              .attribute(u"companyAddress"_s, &S::m_companyAddress)
              .attribute(u"bankDetails"_s, &S::m_bankDetails)
              .attribute(u"defaultCurrency"_s, &S::m_defaultCurrency)
              .attribute(u"defaultPaymentDays"_s, &S::m_defaultPaymentDays)
              .attribute(u"nextInvoiceNumber"_s, &S::m_nextInvoiceNumber)
              .attribute(u"invoicePrefix"_s, &S::m_invoicePrefix)
              .attribute(u"logoUrl"_s, &S::m_logoUrl)
              .attribute(u"taxRate"_s, &S::m_taxRate)
              .attribute(u"stripeConnectedAccountId"_s, &S::m_stripeConnectedAccountId)
              .attribute(u"showCompanyName"_s, &S::m_showCompanyName, {.defaultValue = true})
              .attribute(u"updatedAt"_s, &S::m_updatedAt)
              .attribute(u"serverBase"_s, &S::m_serverBase)
              .attribute(u"fieldChangeTimes"_s, &S::m_fieldChangeTimes)
              .attribute(u"needsSync"_s, &S::m_needsSync, {.defaultValue = false})
              .build();
    return entity;
}

std::shared_ptr<WorkspaceInvoiceSettings> WorkspaceInvoiceSettings::make(Values values)
{
    auto settings = std::make_shared<WorkspaceInvoiceSettings>();
    settings->setId(QUuid::createUuid());
    settings->m_workspaceId = values.workspaceId;
    settings->m_companyName = std::move(values.companyName);
    settings->m_companyAddress = std::move(values.companyAddress);
    settings->m_bankDetails = std::move(values.bankDetails);
    settings->m_defaultCurrency = std::move(values.defaultCurrency);
    settings->m_defaultPaymentDays = values.defaultPaymentDays;
    settings->m_nextInvoiceNumber = values.nextInvoiceNumber;
    settings->m_invoicePrefix = std::move(values.invoicePrefix);
    settings->m_logoUrl = std::move(values.logoUrl);
    settings->m_taxRate = values.taxRate;
    settings->m_stripeConnectedAccountId = std::move(values.stripeConnectedAccountId);
    settings->m_showCompanyName = values.showCompanyName;
    settings->m_updatedAt = values.updatedAt.value_or(QDateTime::currentDateTimeUtc());
    settings->m_serverBase = std::move(values.serverBase);
    settings->m_needsSync = values.needsSync;
    return settings;
}

WorkspaceInvoiceSettings *WorkspaceInvoiceSettings::forWorkspace(
    const ModelContext &context, const std::optional<QUuid> &workspaceId)
{
    const auto found = context.fetch<WorkspaceInvoiceSettings>(
        {[&](const WorkspaceInvoiceSettings &s) { return s.workspaceId() == workspaceId; }, {}, 1});
    return found.empty() ? nullptr : found.front();
}

QString WorkspaceInvoiceSettings::logoFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/InvoiceLogos"_s;
}

std::optional<QString> WorkspaceInvoiceSettings::logoPathWithin(
    const std::optional<QString> &logoUrl, const QString &folder)
{
    if (!logoUrl || logoUrl->isEmpty() || folder.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(*logoUrl).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile())
        return std::nullopt;
    if (!file.startsWith(root + u'/'))
        return std::nullopt;
    return file;
}
