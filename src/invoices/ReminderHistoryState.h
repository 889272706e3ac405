#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

#include <exception>
#include <optional>

/// What a screen knows of the customer notifications of the invoices it shows. An answer of the
/// backend, empty ones too, stands until the next answer; a failed read leaves it standing. An
/// invoice no answer covered while reads fail is unknown, never "none sent".
class ReminderHistoryState {
public:
    static QString noneSentText();

    /// The backend answered for exactly these invoices.
    void answered(const QList<QUuid> &invoiceIds);
    /// A read failed with `error` (a SupabaseError, or anything else).
    void failed(const std::exception_ptr &error);
    void clear();

    /// The line for an invoice that shows no notifications: "none sent" when the backend said so
    /// or it was never on the backend; the reason they cannot be read otherwise.
    QString emptyText(const std::optional<QUuid> &invoiceId) const;

    bool operator==(const ReminderHistoryState &) const = default;

private:
    QSet<QUuid> m_answered;
    QString m_unreadText;
};
