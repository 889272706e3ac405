#pragma once

#include "invoices/InvoiceDashboardStats.h"
#include "invoices/ReminderHistoryState.h"
#include "sync/SessionScope.h"
#include "sync/invoices/InvoiceReminderLogService.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;
class InvoiceOverdueClientsModel;
class ModelContext;
class SendInvoiceReminderService;
class Settings;
class StackedBarChartModel;
class QTimer;
class SupabaseClient;

/// The invoice dashboard (the Overview of the Invoices screen): each time the view comes on screen it
/// computes the workspace's figures, unless nothing they read changed since (no save of what they read, no
/// default rate, the same workspace, the clock short of their `stableUntil`), and loads the customer
/// notifications of the overdue invoices, filters the pipeline by the chosen period and e-mails payment
/// reminders to overdue clients, one invoice after another, with a toast. While shown, the figures follow
/// the saves of what they read, once per settled batch. Holds every text and chart geometry the view
/// shows. Results that arrive for an older session scope or an older load change nothing. Main thread only.
class InvoiceDashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoices screen")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasStats READ hasStats NOTIFY stateChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriod WRITE setSelectedPeriod NOTIFY periodChanged)
    Q_PROPERTY(QStringList periods READ periods CONSTANT)
    Q_PROPERTY(QVariantList kpiCards READ kpiCards NOTIFY stateChanged)
    Q_PROPERTY(QString leftOutText READ leftOutText NOTIFY stateChanged)
    Q_PROPERTY(QObject *pipeline READ pipelineObject CONSTANT)
    Q_PROPERTY(bool pipelineEmpty READ pipelineEmpty NOTIFY periodChanged)
    Q_PROPERTY(double pipelineBarWidth READ pipelineBarWidth NOTIFY periodChanged)
    Q_PROPERTY(QVariantMap aging READ aging NOTIFY stateChanged)
    Q_PROPERTY(QString overdueCountText READ overdueCountText NOTIFY stateChanged)
    /// The overdue clients card's rows (an InvoiceOverdueClientsModel).
    Q_PROPERTY(QObject *overdueClientRows READ overdueClientRows CONSTANT)
    Q_PROPERTY(QVariantList topClients READ topClients NOTIFY stateChanged)
    Q_PROPERTY(QVariantList topProjects READ topProjects NOTIFY stateChanged)
    Q_PROPERTY(QVariantList recentInvoices READ recentInvoices NOTIFY rowsChanged)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY toastChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastChanged)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged)

public:
    using ReminderEntry = InvoiceReminderLogService::ReminderEntry;

    struct Dependencies {
        ModelContext *context = nullptr;
        const Settings *settings = nullptr;
        const Clock *clock = nullptr;
        SupabaseClient *client = nullptr;
        /// The current session scope: its workspace is the one shown.
        std::function<SessionScope()> scope;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale = QLocale();
        int toastMs = 4000;
    };

    explicit InvoiceDashboardModel(Dependencies dependencies, QObject *parent = nullptr);
    ~InvoiceDashboardModel() override;

    /// Computes the figures (or keeps them while they hold) and then loads the notification log;
    /// called each time the view comes on screen. Without a workspace the empty state shows.
    Q_INVOKABLE void load();
    /// The view left the screen: saves then only mark the figures for the next load.
    Q_INVOKABLE void disappear();
    /// E-mails reminders for the overdue client's invoices (by the client's backend id).
    Q_INVOKABLE void sendReminders(const QString &clientId);

    bool isLoading() const { return m_isLoading; }
    bool hasStats() const { return m_stats.has_value(); }
    const std::optional<InvoiceDashboardStats> &stats() const { return m_stats; }
    const QList<ReminderEntry> &reminderLog() const { return m_reminderLog; }
    bool isShown() const { return m_shown; }
    /// How many loads and refreshes computed the figures.
    int computeCount() const { return m_computeCount; }
    SendInvoiceReminderService &reminderService() { return *m_reminders; }

    QString selectedPeriod() const { return m_period; }
    void setSelectedPeriod(const QString &period);
    QStringList periods() const;

    QVariantList kpiCards() const;
    QString leftOutText() const;
    QObject *pipelineObject() const;
    StackedBarChartModel &pipeline() const { return *m_pipeline; }
    bool pipelineEmpty() const { return m_pipelineWeeks == 0; }
    double pipelineBarWidth() const;
    QVariantMap aging() const;
    QString overdueCountText() const;
    QObject *overdueClientRows() const;
    /// The overdue clients card's rows as maps.
    QVariantList overdueClients() const;
    QVariantList topClients() const;
    QVariantList topProjects() const;
    QVariantList recentInvoices() const;

    bool toastVisible() const { return m_toast.has_value(); }
    QString toastMessage() const { return m_toast ? m_toast->first : QString(); }
    bool toastIsError() const { return m_toast && m_toast->second; }
    void showReminderToast(const QString &message, bool isError);

Q_SIGNALS:
    void stateChanged();
    void periodChanged();
    void rowsChanged();
    void toastChanged();
    /// A notification log load ended (applied or dropped).
    void reminderLogLoaded();
    /// A run of reminders ended and its toast shows.
    void remindersFinished();

private:
    /// Computes the figures for `scope` (none without a workspace; the previous ones and no log when
    /// the computation fails); true when figures were computed.
    bool computeFigures(const SessionScope &scope, const QDateTime &now);
    /// Figures again for a settled change while shown; the log again only for other invoices.
    void refresh();
    void startReminderLogLoad(const SessionScope &scope, quint64 generation);
    QCoro::Task<> loadReminderLog(InvoiceDashboardStats stats, SessionScope scope, quint64 generation);
    QCoro::Task<> runReminders(InvoiceDashboardStats::OverdueClient client, SessionScope scope);
    void rebuildPipeline();
    /// The log and its index by invoice, then the overdue rows made from both.
    void setReminderLog(QList<ReminderEntry> log);
    void rebuildOverdueRows();
    bool isSending(const QUuid &invoiceId) const;
    QVariantList historyRows(const std::optional<QUuid> &invoiceId) const;

    Dependencies m_deps;
    SendInvoiceReminderService *m_reminders = nullptr;
    StackedBarChartModel *m_pipeline = nullptr;
    InvoiceOverdueClientsModel *m_overdue = nullptr;
    std::optional<InvoiceDashboardStats> m_stats;
    /// What `m_stats` were computed for; reset by any save or setting.
    std::optional<std::pair<QUuid, QDateTime>> m_statsFor;
    int m_computeCount = 0;
    bool m_shown = false;
    /// Coalesces the saves of one turn into one refresh.
    QTimer *m_refresh = nullptr;
    /// The invoices the last log load asked for.
    QSet<QUuid> m_askedIds;
    QList<ReminderEntry> m_reminderLog;
    ReminderHistoryState m_reminderHistory;
    /// Positions in the log of each invoice's entries, newest first.
    QHash<QUuid, QList<qsizetype>> m_logByInvoice;
    bool m_isLoading = false;
    QString m_period = QStringLiteral("6M");
    qsizetype m_pipelineWeeks = 0;
    quint64 m_logGeneration = 0;
    std::optional<std::pair<QString, bool>> m_toast;
    quint64 m_toastGeneration = 0;
};
