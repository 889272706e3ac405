#pragma once

#include "platform/foundation/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class Clock;
class InvoiceSyncService;
class ModelContext;

/// The record-payment sheet: the amount (the outstanding balance at first), the day, a method and
/// notes. Recording checks the amount against the balance, stores the payment through the invoice
/// sync and, once the payments cover the total, marks the invoice and its time paid. A payment the
/// backend did not take stays stored; pressing again sends that same payment, never a second one.
class RecordPaymentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice detail model")
    Q_PROPERTY(QString balanceText READ balanceText CONSTANT)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QDate paidDate READ paidDate WRITE setPaidDate NOTIFY changed)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
    Q_PROPERTY(QString validationError READ validationError NOTIFY changed)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        InvoiceSyncService *sync = nullptr;
        const Clock *clock = nullptr;
        QLocale locale = QLocale();
    };

    RecordPaymentModel(
        Dependencies dependencies, QUuid invoiceId, Decimal outstandingBalance, QObject *parent = nullptr);

    QString balanceText() const;
    const QString &amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QDate paidDate() const;
    void setPaidDate(const QDate &date);
    const QString &paymentMethod() const { return m_paymentMethod; }
    void setPaymentMethod(const QString &text);
    const QString &notes() const { return m_notes; }
    void setNotes(const QString &text);
    bool isSaving() const { return m_isSaving; }
    bool canRecord() const { return !m_isSaving && !m_amountText.isEmpty(); }
    const QString &validationError() const { return m_validationError; }

    /// The typed amount: the locale's form first, then plain "1234.5"; nothing for other text.
    std::optional<Decimal> parsedAmount() const;
    /// The payment kept from a failed attempt, if any.
    const std::optional<QUuid> &keptPaymentId() const { return m_keptPaymentId; }

    QCoro::Task<> recordTask();
    Q_INVOKABLE void record();
    Q_INVOKABLE void cancel();
    /// Deletes the sheet once a running save has ended (at once when none runs).
    void releaseWhenIdle();

Q_SIGNALS:
    void changed();
    /// Recorded, or cancelled: the screen closes the sheet.
    void finished();

private:
    /// The program's clock, which the server offset is measured against; the wall clock without one.
    QDateTime now() const;
    void setSaving(bool saving);

    Dependencies m_deps;
    QUuid m_invoiceId;
    Decimal m_outstandingBalance;
    QString m_currency;
    QString m_amountText;
    QDateTime m_paidAt;
    QString m_paymentMethod;
    QString m_notes;
    bool m_isSaving = false;
    bool m_released = false;
    QString m_validationError;
    std::optional<QUuid> m_keptPaymentId;
};
