#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class Client;
class Invoice;
class WorkspaceInvoiceSettings;

/// One line of the invoice as the PDF prints it.
struct InvoicePdfLine {
    QUuid id;
    QString description;
    Decimal quantity;
    Decimal rate;
    Decimal amount;
    std::optional<QString> projectName;
};

/// The billed client as the PDF prints it.
struct InvoicePdfClient {
    QString name;
    std::optional<QString> email;
};

/// Everything one invoice PDF is drawn from, copied out of the store on the main thread so the
/// drawing can run on any thread without touching a model object.
struct InvoicePdfInput {
    QString invoicePrefix;
    QString invoiceNumber;
    QString status;
    bool isOverdue = false;
    QString issuedText;
    QString dueText;
    std::optional<QString> notes;
    Decimal subtotal;
    Decimal taxRate;
    Decimal taxAmount;
    Decimal total;
    /// The payments received so far; with any, the totals show them and what is left to pay.
    Decimal amountPaid;
    QString currency = QStringLiteral("USD");
    /// In the order they are printed.
    QList<InvoicePdfLine> lines;

    /// A readable logo file of the workspace, if any.
    std::optional<QString> logoPath;
    bool showCompanyName = true;
    QString companyName;
    QString companyAddress;
    QString bankDetails;

    std::optional<InvoicePdfClient> client;
    std::optional<QUrl> paymentLink;

    /// Copies the invoice, its lines, the settings and the client. Dates are written in `locale`'s
    /// medium form; overdue is judged at `now`.
    static InvoicePdfInput take(const Invoice &invoice, const WorkspaceInvoiceSettings &settings,
        const Client *client, const std::optional<QUrl> &paymentLink,
        const QDateTime &now = QDateTime::currentDateTimeUtc(), const QLocale &locale = QLocale());

    /// A date in the medium style of `locale` ("Dec 17, 2026" in English).
    static QString mediumDate(const QDateTime &at, const QLocale &locale);
};
