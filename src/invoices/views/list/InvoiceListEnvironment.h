#pragma once

#include "invoices/views/list/InvoiceListModel.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// What the invoice list reads from the application. Each showing of the list asks for a fresh
/// list model, owned by its view.
class InvoiceListEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    explicit InvoiceListEnvironment(InvoiceListModel::Services services, QObject *parent = nullptr);

    /// A new list model, a child of `owner` (the view), so it goes with the view.
    Q_INVOKABLE InvoiceListModel *makeList(QObject *owner);

private:
    InvoiceListModel::Services m_services;
};
