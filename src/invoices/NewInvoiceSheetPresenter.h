#pragma once

#include "invoices/NewInvoiceSheetModel.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// Shows the new-invoice sheet: a fresh sheet each time, for a client or none; made with a notification
/// centre, on "requestNewInvoice" (the request's object may name a client id). Closing the sheet
/// (Cancel, Escape, a finished save) lets it go.
class NewInvoiceSheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(NewInvoiceSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    NewInvoiceSheetPresenter(NotificationCenter &notifications,
        NewInvoiceSheetModel::Dependencies dependencies, QObject *parent = nullptr);
    /// Opens sheets only when its owner calls present().
    explicit NewInvoiceSheetPresenter(
        NewInvoiceSheetModel::Dependencies dependencies, QObject *parent = nullptr);

    NewInvoiceSheetModel *sheet() const { return m_sheet; }
    /// Opens a sheet for the client with this local id, or none.
    void present(const std::optional<QUuid> &clientId);
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void sheetChanged();

private:
    NewInvoiceSheetModel::Dependencies m_deps;
    QPointer<NewInvoiceSheetModel> m_sheet;
    NotificationObservation m_request;
};
