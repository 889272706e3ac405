#include "settings/BillingSettingsTabModel.h"

#include "invoices/NewInvoiceRules.h"
#include "platform/foundation/Settings.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

void BillingSettingsTabModel::wire()
{
    if (Settings *stored = settings())
        stored->watch(defaultBillableKey, this, [this] { Q_EMIT defaultBillableChanged(); });
    connect(this, &SettingsTabModel::shownChanged, this, [this] {
        if (!isShown())
            commitRateText();
    });
}

void BillingSettingsTabModel::appeared()
{
    loadRateText();
}

QString BillingSettingsTabModel::formatted(double rate) const
{
    const std::optional<Decimal> exact = Decimal::fromJson(QJsonValue(rate));
    return exact ? NewInvoiceRules::formatSheetAmount(*exact, m_locale) : u"0.00"_s;
}

void BillingSettingsTabModel::loadRateText()
{
    const double stored = settings() ? settings()->real(defaultHourlyRateKey).value_or(0.0) : 0.0;
    m_rateText = formatted(stored);
    Q_EMIT rateTextChanged();
}

std::optional<double> BillingSettingsTabModel::parsedRate() const
{
    // An emptied field means no default rate, not the last number it held on the way.
    if (m_rateText.trimmed().isEmpty())
        return 0.0;
    const std::optional<Decimal> rate = NewInvoiceRules::parseSheetNumber(m_rateText, m_locale);
    if (!rate)
        return std::nullopt;
    return rate->toDouble();
}

void BillingSettingsTabModel::setRateText(const QString &text)
{
    if (m_rateText == text)
        return;
    m_rateText = text;
    Q_EMIT rateTextChanged();
    if (const std::optional<double> rate = parsedRate(); rate && settings())
        settings()->setValue(defaultHourlyRateKey, *rate);
}

void BillingSettingsTabModel::commitRateText()
{
    const std::optional<double> rate = parsedRate();
    if (!rate || !settings())
        return;
    settings()->setValue(defaultHourlyRateKey, *rate);
    const QString text = formatted(*rate);
    if (text != m_rateText) {
        m_rateText = text;
        Q_EMIT rateTextChanged();
    }
}

bool BillingSettingsTabModel::defaultBillable() const
{
    return settings() ? settings()->boolean(defaultBillableKey).value_or(true) : true;
}

void BillingSettingsTabModel::setDefaultBillable(bool billable)
{
    if (settings())
        settings()->setValue(defaultBillableKey, billable); // the watch tells the view
}
