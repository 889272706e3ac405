#pragma once

#include "invoices/NewInvoiceSheetModel.h"
#include "sync/SessionScope.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppActivation;
class BrowserOpener;
class Clock;
class InvoiceDashboardModel;
class InvoiceSyncService;
class InvoicesHomeModel;
class ModelContext;
class NotificationCenter;
class SendInvoiceService;
class Settings;
class StripeService;
class SupabaseClient;
class WorkspaceInvoiceSettingsSyncService;

/// What the Invoices screen is made with, and where its models are made: the screen with its
/// payments banner and the Overview dashboard. Made once by the application.
class InvoicesEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(QObject *home READ homeObject CONSTANT)
    Q_PROPERTY(QObject *dashboard READ dashboardObject CONSTANT)

public:
    struct Services {
        ModelContext *context = nullptr;
        const Settings *settings = nullptr;
        const Clock *clock = nullptr;
        SupabaseClient *client = nullptr;
        InvoiceSyncService *invoiceSync = nullptr;
        WorkspaceInvoiceSettingsSyncService *settingsSync = nullptr;
        StripeService *stripe = nullptr;
        std::function<SessionScope()> scope;
        std::function<bool()> managesWorkspace;
        /// The browser and the return from it; the system's when not given.
        std::shared_ptr<BrowserOpener> browser;
        AppActivation *activation = nullptr;
        /// The Overview's new-invoice sheet opens on "requestNewInvoice" from here.
        NotificationCenter *notifications = nullptr;
        NewInvoiceSheetModel::Dependencies sheet;
    };

    explicit InvoicesEnvironment(Services services, QObject *parent = nullptr);
    ~InvoicesEnvironment() override;

    InvoicesHomeModel *home() const { return m_home; }
    InvoiceDashboardModel *dashboard() const { return m_dashboard; }
    QObject *homeObject() const;
    QObject *dashboardObject() const;

private:
    Services m_services;
    InvoicesHomeModel *m_home = nullptr;
    InvoiceDashboardModel *m_dashboard = nullptr;
};
