#include "sync/invoices/RemoteWorkspaceInvoiceSettings.h"

#include "sync/RemoteJson.h"

using namespace Qt::StringLiterals;

RemoteWorkspaceInvoiceSettings RemoteWorkspaceInvoiceSettings::fromJson(const QJsonValue &json)
{
    const RemoteRowReader row(json);
    RemoteWorkspaceInvoiceSettings settings;
    settings.workspaceId = row.uuid(u"workspace_id"_s);
    settings.companyName = row.optionalText(u"company_name"_s);
    settings.companyAddress = row.optionalText(u"company_address"_s);
    settings.bankDetails = row.optionalText(u"bank_details"_s);
    settings.defaultCurrency = row.text(u"default_currency"_s);
    settings.defaultPaymentDays = row.integer(u"default_payment_days"_s);
    settings.nextInvoiceNumber = row.integer(u"next_invoice_number"_s);
    settings.invoicePrefix = row.text(u"invoice_prefix"_s);
    settings.logoUrl = row.optionalText(u"logo_url"_s);
    const std::optional<Decimal> taxRate = row.optionalDecimal(u"tax_rate"_s);
    if (!taxRate)
        throw RemoteDecodingError(u"Missing key \"tax_rate\""_s);
    settings.taxRate = *taxRate;
    settings.stripeConnectedAccountId = row.optionalText(u"stripe_connected_account_id"_s);
    settings.createdAt = row.timestamp(u"created_at"_s);
    settings.updatedAt = row.timestamp(u"updated_at"_s);
    settings.changedAt = row.optionalTimestamp(u"changed_at"_s);
    settings.fieldChangedAt = row.timestampsByKey(u"field_changed_at"_s);
    return settings;
}

QJsonObject RemoteWorkspaceInvoiceSettingsPayload::toJson() const
{
    QJsonObject json;
    json.insert(u"workspace_id"_s, RemotePayloadJson::uuid(workspaceId));
    json.insert(u"company_name"_s, companyName);
    json.insert(u"company_address"_s, companyAddress);
    json.insert(u"bank_details"_s, bankDetails);
    json.insert(u"default_currency"_s, defaultCurrency);
    json.insert(u"default_payment_days"_s, defaultPaymentDays);
    json.insert(u"next_invoice_number"_s, nextInvoiceNumber);
    json.insert(u"invoice_prefix"_s, invoicePrefix);
    RemotePayloadJson::putOrNull(json, u"logo_url"_s, logoUrl, RemotePayloadJson::text);
    json.insert(u"tax_rate"_s, RemotePayloadJson::decimal(taxRate));
    RemotePayloadJson::putWhenSet(json, u"changed_at"_s, changedAt, RemotePayloadJson::timestamp);
    return json;
}
