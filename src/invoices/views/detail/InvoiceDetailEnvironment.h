#pragma once

#include "invoices/views/detail/InvoiceDetailModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Makes the detail screen of one invoice for whichever view hosts it (the invoice list).
class InvoiceDetailEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    explicit InvoiceDetailEnvironment(
        InvoiceDetailModel::Dependencies dependencies, QObject *parent = nullptr);

    const InvoiceDetailModel::Dependencies &dependencies() const { return m_deps; }
    /// A detail model for the invoice with this local id, a child of `owner` (the view showing it);
    /// null only for text that is no id.
    Q_INVOKABLE InvoiceDetailModel *makeDetail(const QString &invoiceId, QObject *owner);

private:
    InvoiceDetailModel::Dependencies m_deps;
};
