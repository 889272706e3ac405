#pragma once

#include "invoices/NewInvoiceSheetModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "sync/SessionScope.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

class AppActivation;
class BrowserOpener;
class InvoiceSyncService;
class ModelContext;
class NewInvoiceSheetPresenter;
class StripeService;
class WorkspaceInvoiceSettings;
class WorkspaceInvoiceSettingsSyncService;

/// The Invoices screen: the switch between Overview and Invoices, one invoice fetch at a time
/// when it comes into view or the workspace changes, and the banner of the account that receives
/// the workspace's invoice payments, with its onboarding in the browser and one refresh of the
/// settings when the person comes back. Results for an older session scope change nothing. On the
/// Overview, "requestNewInvoice" (Add Invoice, Ctrl+N) opens its own new-invoice sheet; the Invoices
/// section's list opens its own.
class InvoicesHomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString selectedSection READ selectedSection WRITE setSelectedSection NOTIFY sectionChanged)
    Q_PROPERTY(QStringList sections READ sections CONSTANT)
    Q_PROPERTY(bool isStripeConnected READ isStripeConnected NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY bannerChanged)
    Q_PROPERTY(QString bannerSubtitle READ bannerSubtitle NOTIFY bannerChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY bannerChanged)
    Q_PROPERTY(QString connectError READ connectError NOTIFY bannerChanged)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY bannerChanged)
    Q_PROPERTY(QString connectDisabledReason READ connectDisabledReason NOTIFY bannerChanged)
    Q_PROPERTY(bool isSyncingInvoices READ isSyncingInvoices NOTIFY bannerChanged)
    Q_MOC_INCLUDE("invoices/NewInvoiceSheetPresenter.h")
    Q_PROPERTY(NewInvoiceSheetPresenter *sheets READ sheets CONSTANT)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        InvoiceSyncService *invoiceSync = nullptr;
        WorkspaceInvoiceSettingsSyncService *settingsSync = nullptr;
        StripeService *stripe = nullptr;
        BrowserOpener *browser = nullptr;
        AppActivation *activation = nullptr;
        std::function<SessionScope()> scope;
        /// Whether the signed-in person owns or administers the current workspace.
        std::function<bool()> managesWorkspace;
        /// Where "requestNewInvoice" comes from; none opens no sheet.
        NotificationCenter *notifications = nullptr;
        NewInvoiceSheetModel::Dependencies sheet;
    };

    explicit InvoicesHomeModel(Dependencies dependencies, QObject *parent = nullptr);
    ~InvoicesHomeModel() override;

    QString selectedSection() const { return m_section; }
    void setSelectedSection(const QString &section);
    QStringList sections() const;

    /// The settings that stand for the current workspace: its own, else one tied to no workspace.
    const WorkspaceInvoiceSettings *currentSettings() const;
    bool isStripeConnected() const;
    QString bannerTitle() const;
    QString bannerSubtitle() const;
    QString buttonTitle() const;
    QString connectError() const { return m_connectError; }
    bool canConnect() const;
    QString connectDisabledReason() const;
    bool isSyncingInvoices() const { return m_isSyncing; }
    bool isWatchingForReturn() const { return bool(m_returnWatch); }
    NewInvoiceSheetPresenter *sheets() const { return m_sheets; }

    /// The screen came into view: fetch the workspace's invoices.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    /// The current workspace changed while the screen shows.
    Q_INVOKABLE void workspaceChanged();
    /// The banner's button.
    Q_INVOKABLE void connectStripe();

Q_SIGNALS:
    void sectionChanged();
    void bannerChanged();
    /// An invoice fetch started by the screen ended.
    void invoicesSynced();
    /// A connect attempt ended (the page opened, or the error shows).
    void connectFinished();
    /// The settings were read again after the return from the browser.
    void settingsRefreshed();

private:
    void syncInvoices();
    QCoro::Task<> runSync(QUuid workspaceId, SessionScope scope);
    QCoro::Task<> runConnect(QUuid workspaceId, SessionScope scope);
    void observeStripeReturn(QUuid workspaceId);
    QCoro::Task<> refreshAfterReturn(QUuid workspaceId);
    std::optional<QUuid> workspaceId() const;

    Dependencies m_deps;
    QString m_section = QStringLiteral("Overview");
    QString m_connectError;
    bool m_isSyncing = false;
    bool m_shown = false;
    NewInvoiceSheetPresenter *m_sheets = nullptr;
    NotificationObservation m_newInvoiceRequest;
    std::optional<QUuid> m_shownWorkspace;
    QMetaObject::Connection m_returnWatch;
};
