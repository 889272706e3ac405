#pragma once

#include "invoices/NewInvoiceSheetModel.h"
#include "invoices/views/list/InvoiceListDerivedData.h"
#include "invoices/views/list/InvoiceListRules.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AuthController;
class Clock;
class InvoiceListRows;
class InvoiceQuickFilterList;
class InvoiceSyncService;
class ModelContext;
class NewInvoiceSheetPresenter;
class SupabaseClient;
struct ModelChange;

/// The invoice list of the current workspace: quick filters with their counts, the search, the
/// status sections, the latest customer notifications of overdue invoices, the invoice whose detail
/// is open and the new-invoice sheet. Derived data is rebuilt when the store, the workspace or the
/// reminder log changes; a filter or a keystroke only regroups it.
class InvoiceListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the invoice list environment")
    Q_MOC_INCLUDE("invoices/NewInvoiceSheetPresenter.h")
    Q_MOC_INCLUDE("invoices/views/list/InvoiceListRows.h")
    Q_MOC_INCLUDE("invoices/views/list/InvoiceQuickFilterList.h")
    Q_PROPERTY(InvoiceQuickFilterList *filters READ filters CONSTANT)
    Q_PROPERTY(InvoiceListRows *rows READ rows CONSTANT)
    Q_PROPERTY(NewInvoiceSheetPresenter *sheets READ sheets CONSTANT)
    Q_PROPERTY(int selectedFilter READ selectedFilterIndex WRITE selectFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString selectedFilterTitle READ selectedFilterTitle NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /// "empty" (no invoices in the workspace), "noMatch" or "list".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    /// The invoice whose detail replaces the list; empty while none is open.
    Q_PROPERTY(QString selectedInvoiceId READ selectedInvoiceId NOTIFY selectedInvoiceChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        /// Without an auth controller (a benchmark), the workspace shown.
        std::optional<QUuid> fixedWorkspace;
        InvoiceSyncService *invoiceSync = nullptr;
        /// Reads the reminder log.
        SupabaseClient *client = nullptr;
        Clock *clock = nullptr;
        NotificationCenter *notifications = nullptr;
        NewInvoiceSheetModel::Dependencies sheet;
        QLocale locale;
    };

    explicit InvoiceListModel(Services services, QObject *parent = nullptr);
    ~InvoiceListModel() override;

    InvoiceQuickFilterList *filters() const { return m_filters; }
    InvoiceListRows *rows() const { return m_rows; }
    NewInvoiceSheetPresenter *sheets() const { return m_sheets; }
    InvoiceQuickFilter selectedFilter() const { return m_filter; }
    int selectedFilterIndex() const { return int(m_filter); }
    void selectFilter(int index);
    QString selectedFilterTitle() const { return InvoiceListRules::filterTitle(m_filter); }
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString state() const { return m_state; }
    bool isSyncing() const { return m_isSyncing; }
    QString selectedInvoiceId() const;
    bool isShown() const { return m_shown; }
    /// Appearing fetches the workspace's invoices (one fetch at a time) and rebuilds the list.
    void setShown(bool shown);

    const InvoiceListDerivedData &derivedData() const { return *m_data; }
    /// The key of the reminder log last asked for.
    const QString &reminderKey() const { return m_reminderKey; }

    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void openInvoice(const QString &invoiceId);
    Q_INVOKABLE void closeDetail();
    /// A new-invoice sheet without a client, also over an open detail.
    Q_INVOKABLE void openNewInvoiceSheet();

Q_SIGNALS:
    void selectedFilterChanged();
    void searchTextChanged();
    void stateChanged();
    void isSyncingChanged();
    void selectedInvoiceChanged();
    void shownChanged();
    /// A reminder-log load ended (applied, failed or dropped).
    void reminderLogLoaded();

private:
    void storeChanged(const ModelChange &change);
    void recomputeDerivedData();
    /// Filters, searches and groups the derived data into the panel and the lines.
    void refreshLines();
    void loadReminderLogIfNeeded();
    void syncInvoicesIfNeeded();
    void setState(const QString &state);
    QDateTime now() const;
    std::optional<QUuid> workspaceId() const;

    Services m_services;
    InvoiceQuickFilterList *m_filters;
    InvoiceListRows *m_rows;
    NewInvoiceSheetPresenter *m_sheets;
    NotificationObservation m_newInvoiceRequest;
    std::shared_ptr<const InvoiceListDerivedData> m_data;
    QList<InvoiceReminderLogService::ReminderEntry> m_reminderLog;
    ReminderHistoryState m_reminderHistory;
    QString m_reminderKey;
    quint64 m_reminderGeneration = 0;
    InvoiceQuickFilter m_filter = InvoiceQuickFilter::All;
    QString m_searchText;
    QString m_state = QStringLiteral("empty");
    bool m_isSyncing = false;
    bool m_shown = false;
    std::optional<QUuid> m_selectedInvoice;
};
