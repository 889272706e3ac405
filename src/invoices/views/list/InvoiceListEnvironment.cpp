#include "invoices/views/list/InvoiceListEnvironment.h"

#include <QQmlEngine>

InvoiceListEnvironment::InvoiceListEnvironment(InvoiceListModel::Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

InvoiceListModel *InvoiceListEnvironment::makeList(QObject *owner)
{
    auto *list = new InvoiceListModel(m_services, owner ? owner : this);
    QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
    return list;
}
