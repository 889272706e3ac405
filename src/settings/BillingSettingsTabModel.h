#pragma once

#include "settings/SettingsTabModel.h"

#include <QLocale>

#include <optional>

/// The Billing tab: the default hourly rate (the last fallback rate of a time entry) and whether
/// new entries start billable. Both are this person's settings on this computer and take effect
/// at once. The rate field stores each number typed as it is typed; emptied, it stores 0 (no
/// default rate).
class BillingSettingsTabModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString rateText READ rateText WRITE setRateText NOTIFY rateTextChanged)
    Q_PROPERTY(
        bool defaultBillable READ defaultBillable WRITE setDefaultBillable NOTIFY defaultBillableChanged)

public:
    static inline const QString defaultHourlyRateKey = QStringLiteral("defaultHourlyRate");
    static inline const QString defaultBillableKey = QStringLiteral("defaultBillable");

    using SettingsTabModel::SettingsTabModel;

    /// The locale the rate is shown and read in (the system's unless a test sets one).
    void setLocale(const QLocale &locale) { m_locale = locale; }

    const QString &rateText() const { return m_rateText; }
    /// Stores the typed rate when it reads as a number (0 when the field is empty).
    void setRateText(const QString &text);
    bool defaultBillable() const;
    void setDefaultBillable(bool billable);

    /// Return or leaving the tab: stores the rate and shows it in the two-place form.
    Q_INVOKABLE void commitRateText();

Q_SIGNALS:
    void rateTextChanged();
    void defaultBillableChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    void loadRateText();
    /// The typed rate; 0 for an empty field; none for text that is no number.
    std::optional<double> parsedRate() const;
    QString formatted(double rate) const;

    QLocale m_locale;
    QString m_rateText;
};
