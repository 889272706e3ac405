#pragma once

#include "platform/foundation/Decimal.h"
#include "settings/SettingsTabModel.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

class QTimer;
class WorkspaceInvoiceSettings;

/// The Invoice tab: the workspace's company block, logo, numbering, terms, currency and tax, edited
/// as a form and written on Save, the local store first, then the backend through the settings
/// sync. The form belongs to the workspace that was current when the tab last appeared.
class InvoiceSettingsTabModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY formChanged)
    Q_PROPERTY(QString companyAddress READ companyAddress WRITE setCompanyAddress NOTIFY formChanged)
    Q_PROPERTY(QString bankDetails READ bankDetails WRITE setBankDetails NOTIFY formChanged)
    Q_PROPERTY(QString invoicePrefix READ invoicePrefix WRITE setInvoicePrefix NOTIFY formChanged)
    Q_PROPERTY(int nextInvoiceNumber READ nextInvoiceNumber WRITE setNextInvoiceNumber NOTIFY formChanged)
    Q_PROPERTY(int defaultPaymentDays READ defaultPaymentDays WRITE setDefaultPaymentDays NOTIFY formChanged)
    Q_PROPERTY(QString defaultCurrency READ defaultCurrency NOTIFY formChanged)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY formChanged)
    Q_PROPERTY(QStringList currencyChoices READ currencyChoices CONSTANT)
    /// The percentage in the locale's form ("7.5" for a stored 0.075).
    Q_PROPERTY(QString taxRateText READ taxRateText NOTIFY formChanged)
    Q_PROPERTY(QString nextInvoiceNumberText READ nextInvoiceNumberText NOTIFY formChanged)
    Q_PROPERTY(QString defaultPaymentDaysText READ defaultPaymentDaysText NOTIFY formChanged)
    Q_PROPERTY(QString logoPath READ logoPath NOTIFY formChanged)
    /// The logo as a file URL when it loads as an image; empty otherwise.
    Q_PROPERTY(QUrl logoPreview READ logoPreview NOTIFY formChanged)
    Q_PROPERTY(bool showCompanyName READ showCompanyName WRITE setShowCompanyName NOTIFY formChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveStateChanged)
    Q_PROPERTY(bool saveSuccess READ saveSuccess NOTIFY saveStateChanged)

public:
    static constexpr int maxInvoiceNumber = 99999;
    static constexpr int maxPaymentDays = 365;
    static constexpr int successShownMs = 2000;
    static const QStringList &supportedCurrencies();

    explicit InvoiceSettingsTabModel(QObject *parent = nullptr);

    /// The locale number fields show and read (the system's unless a test sets one).
    void setLocale(const QLocale &locale) { m_locale = locale; }

    const QString &companyName() const { return m_companyName; }
    void setCompanyName(const QString &value);
    const QString &companyAddress() const { return m_companyAddress; }
    void setCompanyAddress(const QString &value);
    const QString &bankDetails() const { return m_bankDetails; }
    void setBankDetails(const QString &value);
    const QString &invoicePrefix() const { return m_invoicePrefix; }
    void setInvoicePrefix(const QString &value);
    int nextInvoiceNumber() const { return m_nextInvoiceNumber; }
    void setNextInvoiceNumber(int value);
    int defaultPaymentDays() const { return m_defaultPaymentDays; }
    void setDefaultPaymentDays(int value);
    const QString &defaultCurrency() const { return m_defaultCurrency; }
    int currencyIndex() const;
    QStringList currencyChoices() const;
    /// The percentage as typed: 20 means 20 %.
    const Decimal &taxRate() const { return m_taxRate; }
    QString taxRateText() const;
    QString nextInvoiceNumberText() const { return m_locale.toString(m_nextInvoiceNumber); }
    QString defaultPaymentDaysText() const { return m_locale.toString(m_defaultPaymentDays); }
    QString logoPath() const { return m_logoPath.value_or(QString()); }
    QUrl logoPreview() const;
    bool showCompanyName() const { return m_showCompanyName; }
    void setShowCompanyName(bool show);
    bool isSaving() const { return m_isSaving; }
    const QString &saveError() const { return m_saveError; }
    bool saveSuccess() const { return m_saveSuccess; }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }

    Q_INVOKABLE void chooseCurrency(int index);
    /// Reads a whole number in the locale's form; false (the value kept) when it is none.
    Q_INVOKABLE bool setNextInvoiceNumberText(const QString &text);
    Q_INVOKABLE bool setDefaultPaymentDaysText(const QString &text);
    /// Reads a decimal percentage in the locale's form, without going through a double.
    Q_INVOKABLE bool setTaxRateText(const QString &text);
    /// One step within the stepper's range; a typed value outside it steps back into it.
    Q_INVOKABLE void stepNextInvoiceNumber(int delta);
    Q_INVOKABLE void stepPaymentDays(int delta);
    /// Copies the chosen PNG or JPEG into the logo folder under this workspace's name.
    Q_INVOKABLE void chooseLogo(const QUrl &file);
    Q_INVOKABLE void removeLogo();
    Q_INVOKABLE void save();

Q_SIGNALS:
    void formChanged();
    void saveStateChanged();
    /// A save ended, whatever its outcome.
    void saveFinished();

protected:
    void wire() override;
    void appeared() override;

private:
    /// The form's values, so a save writes only what the person changed since they were filled.
    struct FormValues {
        QString companyName;
        QString companyAddress;
        QString bankDetails;
        QString invoicePrefix;
        int nextInvoiceNumber = 1;
        int defaultPaymentDays = 30;
        QString defaultCurrency;
        Decimal taxRate;
        std::optional<QString> logoPath;
        bool showCompanyName = true;
        bool operator==(const FormValues &) const = default;
    };
    FormValues formValues() const;

    WorkspaceInvoiceSettings *currentSettings() const;
    void fillForm(const WorkspaceInvoiceSettings &settings);
    void writeForm(WorkspaceInvoiceSettings &settings) const;
    void loadSettings();
    void setSaveState(bool saving, const QString &error, bool success);
    template <typename T> void setField(T &field, const T &value);

    QLocale m_locale;
    QString m_companyName;
    QString m_companyAddress;
    QString m_bankDetails;
    QString m_invoicePrefix = QStringLiteral("INV-");
    int m_nextInvoiceNumber = 1;
    int m_defaultPaymentDays = 30;
    QString m_defaultCurrency = QStringLiteral("USD");
    Decimal m_taxRate;
    std::optional<QString> m_logoPath;
    bool m_showCompanyName = true;
    bool m_isSaving = false;
    QString m_saveError;
    bool m_saveSuccess = false;
    std::optional<QUuid> m_workspaceId;
    QTimer *m_successReset = nullptr;
    /// As the stored settings filled the form; none for a workspace without settings.
    std::optional<FormValues> m_filled;
};
