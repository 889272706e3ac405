#pragma once

#include "invoices/ReminderHistoryState.h"
#include "invoices/views/detail/InvoiceLineItemsModel.h"
#include "invoices/views/detail/RecordPaymentModel.h"
#include "models/Invoice.h"
#include "models/InvoiceStatus.h"
#include "platform/store/ModelRef.h"
#include "sync/invoices/InvoiceReminderLogService.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Client;
class Clock;
class InvoiceSyncService;
class ModelContext;
class WorkspaceInvoiceSettings;
class WorkspaceInvoiceSettingsSyncService;
struct InvoicePdfInput;

/// One invoice on screen: its sender, details, lines, totals, payments and reminder history, and
/// what can be done with it (save a draft's edits, number and mark it sent, record payments, delete
/// it, export or preview its PDF). Operations run on the main thread and finish even when the
/// screen goes; they hold the invoice by ModelRef and write nothing more once it is gone.
class InvoiceDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoices section")
    // The invoice
    Q_PROPERTY(bool deleted READ deleted NOTIFY changed)
    Q_PROPERTY(QString displayNumber READ displayNumber NOTIFY changed)
    Q_PROPERTY(bool numbered READ numbered NOTIFY changed)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY changed)
    Q_PROPERTY(QString badgeTone READ badgeTone NOTIFY changed)
    Q_PROPERTY(bool isDraft READ isDraft NOTIFY changed)
    Q_PROPERTY(bool isSent READ isSent NOTIFY changed)
    Q_PROPERTY(bool isPaid READ isPaid NOTIFY changed)
    Q_PROPERTY(bool isOverdue READ isOverdue NOTIFY changed)
    Q_PROPERTY(QString clientName READ clientName NOTIFY changed)
    Q_PROPERTY(bool showsEmailBanner READ showsEmailBanner NOTIFY changed)
    Q_PROPERTY(QString issuedText READ issuedText NOTIFY changed)
    Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(bool showsNotes READ showsNotes NOTIFY changed)
    // Sender card
    Q_PROPERTY(bool showsSender READ showsSender NOTIFY changed)
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY changed)
    Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
    Q_PROPERTY(QString companyAddress READ companyAddress NOTIFY changed)
    Q_PROPERTY(QString bankDetails READ bankDetails NOTIFY changed)
    // Lines and totals
    Q_PROPERTY(QObject *lineItems READ lineItems CONSTANT)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(bool showsTax READ showsTax NOTIFY changed)
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY changed)
    Q_PROPERTY(QString taxAmountText READ taxAmountText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool showsPayments READ showsPayments NOTIFY changed)
    Q_PROPERTY(QString paymentsText READ paymentsText NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(bool balanceSettled READ balanceSettled NOTIFY changed)
    Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)
    // Notification history
    Q_PROPERTY(bool showsNotificationHistory READ showsNotificationHistory NOTIFY changed)
    Q_PROPERTY(QVariantList reminders READ reminders NOTIFY changed)
    Q_PROPERTY(QString reminderEmptyText READ reminderEmptyText NOTIFY changed)
    // Actions
    Q_PROPERTY(bool isUpdating READ isUpdating NOTIFY changed)
    Q_PROPERTY(QString updateError READ updateError NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(QString syncWaitingText READ syncWaitingText NOTIFY changed)
    Q_PROPERTY(bool isGeneratingPDF READ isGeneratingPDF NOTIFY changed)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation NOTIFY changed)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY changed)
    Q_PROPERTY(bool showStatusChangeConfirmation READ showStatusChangeConfirmation NOTIFY changed)
    Q_PROPERTY(bool hasPendingStatus READ hasPendingStatus NOTIFY changed)
    Q_PROPERTY(QString statusChangeTitle READ statusChangeTitle NOTIFY changed)
    Q_PROPERTY(QString statusChangeMessage READ statusChangeMessage NOTIFY changed)
    Q_PROPERTY(bool showNoEmailAlert READ showNoEmailAlert NOTIFY changed)
    Q_PROPERTY(bool canOpenSendSheet READ canOpenSendSheet CONSTANT)
    Q_PROPERTY(RecordPaymentModel *paymentSheet READ paymentSheet NOTIFY paymentSheetChanged)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        InvoiceSyncService *sync = nullptr;
        WorkspaceInvoiceSettingsSyncService *settingsSync = nullptr;
        const Clock *clock = nullptr;
        /// The signed-in workspace, read at each use.
        std::function<std::optional<QUuid>()> workspaceId;
        /// The backend's base URL, the start of pay links.
        QString backendUrl;
        /// The reminder log of an invoice (backend id, limit), newest first; absent: nothing fetched.
        std::function<QCoro::Task<QList<InvoiceReminderLogService::ReminderEntry>>(QUuid, int)>
            fetchReminders;
        /// Shows a written preview; absent: the desktop's PDF viewer.
        std::function<void(const QString &path)> openPreview;
        /// The folder exports go to, or nothing (then the person chooses one); absent: Downloads.
        std::function<std::optional<QString>()> exportFolder;
        /// Opens the send sheet for the invoice of this local id; absent: Send Invoice is disabled.
        std::function<void(QUuid)> presentSendSheet;
        QLocale locale = QLocale();
    };
    enum class PdfAction { Export, Preview };

    InvoiceDetailModel(Dependencies dependencies, QUuid invoiceId, QObject *parent = nullptr);
    ~InvoiceDetailModel() override;

    Invoice *invoice() const { return m_invoice.get(); }
    bool deleted() const { return m_didDelete || !m_invoice; }
    QString displayNumber() const;
    bool numbered() const;
    QString badgeLabel() const;
    QString badgeTone() const;
    InvoiceStatus currentStatus() const;
    bool isDraft() const { return currentStatus() == InvoiceStatus::Draft; }
    bool isSent() const { return currentStatus() == InvoiceStatus::Sent; }
    bool isPaid() const { return currentStatus() == InvoiceStatus::Paid; }
    bool isOverdue() const;
    QString clientName() const;
    bool clientHasEmail() const;
    bool showsEmailBanner() const { return !clientHasEmail() && !isPaid(); }
    QString issuedText() const;
    QString dueText() const;
    QString notes() const;
    void setNotes(const QString &notes);
    bool showsNotes() const;
    bool showsSender() const;
    QString logoSource() const;
    QString companyName() const;
    QString companyAddress() const;
    QString bankDetails() const;
    QObject *lineItems() { return &m_lines; }
    bool hasLines() const { return m_lines.rowCount() > 0; }
    QString subtotalText() const;
    bool showsTax() const;
    QString taxLabel() const;
    QString taxAmountText() const;
    QString totalText() const;
    bool showsPayments() const;
    QString paymentsText() const;
    QString balanceText() const;
    bool balanceSettled() const;
    QVariantList payments() const;
    bool showsNotificationHistory() const { return isOverdue() || !m_reminderLog.isEmpty(); }
    QVariantList reminders() const;
    QString reminderEmptyText() const;
    bool isUpdating() const { return m_isUpdating; }
    const QString &updateError() const { return m_updateError; }
    const QString &notice() const { return m_notice; }
    /// Says that changes of the invoice wait to reach the server; empty when none do.
    QString syncWaitingText() const;
    bool isGeneratingPDF() const { return m_isGeneratingPDF; }
    bool showDeleteConfirmation() const { return m_showDeleteConfirmation; }
    QString deleteMessage() const;
    bool showStatusChangeConfirmation() const { return m_showStatusChangeConfirmation; }
    bool hasPendingStatus() const { return m_pendingStatus.has_value(); }
    const std::optional<InvoiceStatus> &pendingStatus() const { return m_pendingStatus; }
    QString statusChangeTitle() const;
    QString statusChangeMessage() const;
    RecordPaymentModel *paymentSheet() const { return m_paymentSheet; }
    bool showNoEmailAlert() const { return m_showNoEmailAlert; }
    bool canOpenSendSheet() const { return bool(m_deps.presentSendSheet); }
    /// The file the last export wrote.
    const QString &lastExportPath() const { return m_lastExportPath; }

    /// The workspace's settings as the screen sees them; none without a workspace or a row.
    WorkspaceInvoiceSettings *currentSettings() const;
    Client *invoiceClient() const;
    /// The PDF's input: the invoice, the settings (or fresh defaults) and the client, with the pay link.
    std::optional<InvoicePdfInput> pdfInput() const;

    // Operations (each awaitable from tests; the invokables start them).
    QCoro::Task<> saveChangesTask();
    QCoro::Task<> changeStatus(InvoiceStatus target);
    QCoro::Task<> performDelete();
    /// Has the server number an unnumbered invoice (uploaded first when it has no row yet): the
    /// number and the workspace's counter come back together. A numbered one is pushed; when its
    /// number, kept from before the server gave numbers, was given elsewhere meanwhile, the server
    /// numbers it anew.
    QCoro::Task<> ensureInvoiceNumber();
    QCoro::Task<> pushInvoice();
    /// Send Invoice after the e-mail check: numbers the invoice, then opens the send sheet.
    QCoro::Task<> prepareSend();
    QCoro::Task<> completeLineItemRemoval(QUuid lineId);
    QCoro::Task<> loadReminderLog();
    /// Renders off the main thread from a snapshot, then writes the export (into `chosenPath` when
    /// given) or the preview.
    QCoro::Task<> runPdfAction(PdfAction action, std::optional<QString> chosenPath = std::nullopt);
    void recalculateTotals();

    Q_INVOKABLE void addLineItem();
    Q_INVOKABLE void removeLineItem(const QString &lineId);
    Q_INVOKABLE void saveChanges();
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void requestMarkAsSent();
    Q_INVOKABLE void cancelStatusChange();
    Q_INVOKABLE void confirmStatusChange();
    Q_INVOKABLE void requestRecordPayment();
    /// Send Invoice: the "No Email Address" alert when the client has none, else numbering and the sheet.
    Q_INVOKABLE void sendInvoiceTapped();
    Q_INVOKABLE void dismissNoEmailAlert();
    Q_INVOKABLE void closePaymentSheet();
    Q_INVOKABLE void exportPdf();
    Q_INVOKABLE void previewPdf();
    /// The save panel's answer when the system names no Downloads folder.
    Q_INVOKABLE void exportToChosenLocation(const QUrl &url);
    Q_INVOKABLE void cancelChosenLocation();

Q_SIGNALS:
    void changed();
    void paymentSheetChanged();
    /// No Downloads folder: the view asks where to save, proposing this name.
    void exportLocationRequested(const QString &suggestedName);

private:
    /// Starts an operation owned by the sync service, so it outlives this screen.
    using Operation = std::function<QCoro::Task<>(QPointer<InvoiceDetailModel>)>;
    void startOperation(Operation body);
    QList<Client *> allClients() const;
    QString money(const class Decimal &value) const;
    QDateTime now() const;
    void setUpdating(bool updating);
    void setUpdateError(const QString &error);
    void setNotice(const QString &notice);
    void onStoreChanged();
    /// After a push the sync service skipped: says so and pushes again once the running sync ends.
    void noteSkippedPush();
    /// The server's number for the unnumbered invoice.
    QCoro::Task<> numberOnServer();

    Dependencies m_deps;
    QUuid m_invoiceId;
    ModelRef<Invoice> m_invoice;
    InvoiceLineItemsModel m_lines;
    bool m_didDelete = false;
    bool m_isUpdating = false;
    QString m_updateError;
    QString m_notice;
    /// The error shown came with changes that still waited to sync: it goes once they reach the server.
    bool m_errorAwaitsSync = false;
    bool m_isGeneratingPDF = false;
    bool m_showDeleteConfirmation = false;
    bool m_showStatusChangeConfirmation = false;
    bool m_showNoEmailAlert = false;
    std::optional<InvoiceStatus> m_pendingStatus;
    QList<InvoiceReminderLogService::ReminderEntry> m_reminderLog;
    ReminderHistoryState m_reminderHistory;
    bool m_isLoadingReminders = false;
    std::optional<QUuid> m_loadedReminderKey;
    QPointer<RecordPaymentModel> m_paymentSheet;
    QMetaObject::Connection m_retryPush;
    QString m_lastExportPath;
};
