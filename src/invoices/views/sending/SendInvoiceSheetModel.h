#pragma once

#include "platform/store/ModelRef.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Client;
class Clock;
class Invoice;
class InvoiceSyncService;
class ModelContext;
class SendInvoiceService;
class WorkspaceInvoiceSettings;
struct InvoiceAttachment;
struct InvoicePdfInput;

/// The send sheet: e-mails one invoice with its PDF to one recipient. It prefills the client's
/// address, checks the address as it is typed, renders the PDF (with the pay link when the
/// workspace receives payments), and once the backend accepted the e-mail marks the invoice "sent",
/// saves it and pushes it. An accepted e-mail is never reported as failed and never sent twice by a
/// retry: a failed push stays pending for the next sync, a failed save offers to save again.
class SendInvoiceSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice detail")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY changed)
    Q_PROPERTY(bool isAlreadySent READ isAlreadySent NOTIFY changed)
    Q_PROPERTY(QString invoiceTitle READ invoiceTitle NOTIFY changed)
    Q_PROPERTY(QString clientName READ clientName NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString clientEmail READ clientEmail NOTIFY changed)
    Q_PROPERTY(QString recipientEmail READ recipientEmail WRITE setRecipientEmail NOTIFY changed)
    Q_PROPERTY(QString emailValidationError READ emailValidationError NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString errorAction READ errorAction NOTIFY changed)
    Q_PROPERTY(bool showSuccessMessage READ showSuccessMessage NOTIFY changed)
    Q_PROPERTY(QString successText READ successText NOTIFY changed)
    Q_PROPERTY(QString successNote READ successNote NOTIFY changed)
    Q_PROPERTY(bool showResendConfirmation READ showResendConfirmation WRITE setShowResendConfirmation NOTIFY
            changed)

public:
    /// Renders the PDF of a snapshot of the invoice, its settings, client and pay link; none when it
    /// cannot.
    using PdfRenderer = std::function<QCoro::Task<std::optional<QByteArray>>(InvoicePdfInput)>;

    struct Dependencies {
        ModelContext *context = nullptr;
        SendInvoiceService *sendService = nullptr;
        /// Pushes the sent invoice; absent in tests that have no sync.
        InvoiceSyncService *syncService = nullptr;
        std::function<std::optional<QUuid>()> workspaceId;
        QUrl backendUrl;
        /// Absent: the invoice PDF drawn on its worker thread.
        PdfRenderer renderPdf;
        /// The program's clock; the wall clock without one.
        const Clock *clock = nullptr;
    };

    SendInvoiceSheetModel(Dependencies dependencies, Invoice *invoice, QObject *parent = nullptr);
    ~SendInvoiceSheetModel() override;

    QString title() const;
    QString sendTitle() const;
    bool isAlreadySent() const;
    QString invoiceTitle() const;
    QString clientName() const;
    QString amountText() const;
    QString clientEmail() const;
    QString recipientEmail() const { return m_recipient; }
    void setRecipientEmail(const QString &text);
    QString emailValidationError() const { return m_validationError; }
    bool canSend() const;
    bool isSending() const { return m_isSending; }
    QString errorMessage() const { return m_errorMessage; }
    /// "Retry", "Save" or empty: what the error row offers.
    QString errorAction() const { return m_errorAction; }
    bool showSuccessMessage() const { return m_showSuccess; }
    QString successText() const;
    QString successNote() const { return m_successNote; }
    bool showResendConfirmation() const { return m_showResend; }
    void setShowResendConfirmation(bool show);

    Q_INVOKABLE void prefillRecipientEmail();
    Q_INVOKABLE void useClientEmail();
    /// The send button: asks first when the invoice was sent before.
    Q_INVOKABLE void handleSendTapped();
    /// The confirmation's "Re-send".
    Q_INVOKABLE void confirmResend();
    /// The error row's button: sends again after a failed e-mail, saves again after a failed save.
    Q_INVOKABLE void retry();

    /// The pay link printed in the PDF; none without a connected payments account or backend id.
    static std::optional<QUrl> payLink(const QUrl &backendUrl, const WorkspaceInvoiceSettings &settings,
        const std::optional<QUuid> &invoiceId);
    /// "Invoice-2024-07-A.pdf" for number 2024/07:A.
    static QString attachmentFileName(const QString &invoiceNumber);
    /// The invoice's settings in force: the workspace's, else defaults in the invoice's currency.
    std::shared_ptr<const WorkspaceInvoiceSettings> settingsInForce() const;
    /// The sheet's own run of the flow; QML starts it through the invokables.
    QCoro::Task<> performSend();

Q_SIGNALS:
    void changed();
    /// A run of the flow ended (success or failure).
    void sendFinished();

private:
    QDateTime now() const;
    Invoice *invoice() const;
    const Client *client() const;
    /// The snapshot is taken at once; the rest may outlive the sheet.
    QCoro::Task<std::optional<InvoiceAttachment>> buildPDFAttachment() const;
    /// What an accepted send still has to do, held apart from the sheet.
    struct Persistence {
        ModelContext *context = nullptr;
        InvoiceSyncService *sync = nullptr;
        ModelRef<Invoice> invoice;
    };
    static QCoro::Task<> saveAndPush(QPointer<SendInvoiceSheetModel> sheet, Persistence persistence);
    QCoro::Task<> saveAgain();
    void start(std::function<QCoro::Task<>(SendInvoiceSheetModel *)> flow);
    void fail(const QString &message, const QString &action);

    Dependencies m_deps;
    ModelRef<Invoice> m_invoice;
    QString m_recipient;
    QString m_sentTo;
    QString m_validationError;
    bool m_isSending = false;
    QString m_errorMessage;
    QString m_errorAction;
    bool m_showSuccess = false;
    QString m_successNote;
    bool m_showResend = false;
};
