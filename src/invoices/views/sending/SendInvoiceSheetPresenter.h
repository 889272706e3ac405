#pragma once

#include "invoices/views/sending/SendInvoiceSheetModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// Shows the send sheet over the window for one invoice at a time: a fresh sheet each time the
/// invoice detail asks. Closing it lets the sheet go; a send still running carries on to its end
/// (the flow does not need the sheet).
class SendInvoiceSheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(SendInvoiceSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    explicit SendInvoiceSheetPresenter(
        SendInvoiceSheetModel::Dependencies dependencies, QObject *parent = nullptr);

    SendInvoiceSheetModel *sheet() const { return m_sheet; }
    /// Opens the sheet for the invoice with this local id; nothing when the store has none.
    Q_INVOKABLE void present(const QString &invoiceId);
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void sheetChanged();

private:
    SendInvoiceSheetModel::Dependencies m_deps;
    QPointer<SendInvoiceSheetModel> m_sheet;
};
