#pragma once

#include "invoices/ReminderHistoryState.h"
#include "models/Client.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"
#include "sync/invoices/InvoiceReminderLogService.h"

#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Clock;
class ModelContext;
class SendInvoiceReminderService;
class SupabaseClient;

/// The client detail's "Invoice Activity" card: the shown client's invoices, newest issue first,
/// with the reminders the backend logged for each, and the reminder e-mail of an overdue one. The
/// log is read when a client is chosen and after each reminder sent; an answer for a client no
/// longer shown, an older read or another session changes nothing. What a client's last answer
/// said stays for the session while later reads fail, and the rows it did not cover say why they
/// show nothing. Main thread only.
class ClientInvoiceActivityModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(bool hasInvoices READ hasInvoices NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int overdueCount READ overdueCount NOTIFY changed)
    /// The last failed send's message; empty once another send starts or another client shows.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    using ReminderEntry = InvoiceReminderLogService::ReminderEntry;
    static constexpr int logLimit = 50;

    struct Services {
        const ModelContext *context = nullptr;
        SupabaseClient *backend = nullptr;
        const Clock *clock = nullptr;
        std::function<SessionScope()> scope;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit ClientInvoiceActivityModel(Services services, QObject *parent = nullptr);
    ~ClientInvoiceActivityModel() override;

    /// The client shown and its invoices (local ids, due-date order); rows are drawn again.
    void show(Client *client, const QList<QUuid> &invoiceIds);
    /// Reads the shown client's reminder log afresh; what was read of it before shows until the
    /// answer (emptied, and no request, without a backend id). A client other than the last one
    /// shown also loses the last send's error.
    void loadReminderLog();

    /// The reminder button of the row with this local invoice id.
    Q_INVOKABLE void sendReminder(const QString &invoiceId);

    bool hasInvoices() const { return !m_rows.isEmpty(); }
    QVariantList rows() const { return m_rows; }
    int overdueCount() const { return m_overdueCount; }
    const QString &errorText() const { return m_errorText; }
    /// The shown client's log as last read.
    QList<ReminderEntry> reminderLog() const;
    SendInvoiceReminderService *reminders() const { return m_reminders; }

Q_SIGNALS:
    void changed();
    /// A read of the log finished (stored or dropped); for tests and the view's waits.
    void reminderLogSettled();

private:
    /// One client's log as the backend last answered, and for which of its invoices.
    struct ReadLog {
        QList<ReminderEntry> entries;
        ReminderHistoryState history;
    };

    QCoro::Task<> readLog(
        QUuid clientId, QUuid backendId, QList<QUuid> invoiceIds, quint64 generation, SessionScope scope);
    QCoro::Task<> send(QUuid clientId, QUuid backendId, std::optional<QString> email, SessionScope scope);
    SessionScope currentScope() const;
    bool stillShows(const QUuid &clientId) const;
    /// Forgets the logs read under an earlier user or workspace.
    void dropLogsOfEarlierScope();
    void rebuild();

    Services m_services;
    SendInvoiceReminderService *m_reminders;
    ModelRef<Client> m_client;
    QUuid m_clientId;
    QList<QUuid> m_invoiceIds;
    /// By local client id, read under m_logsScope.
    QHash<QUuid, ReadLog> m_logs;
    std::optional<SessionScope> m_logsScope;
    quint64 m_logGeneration = 0;
    QString m_errorText;
    QVariantList m_rows;
    int m_overdueCount = 0;
};
