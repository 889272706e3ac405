#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class InvoiceSyncService;
class ModelContext;

/// A plain list of the workspace's invoices (number, client, status, total), newest first, each
/// opening its detail screen. It reads the workspace's invoices from the backend once when made.
class InterimInvoiceListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoices section")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    InterimInvoiceListModel(ModelContext &context, InvoiceSyncService *sync,
        std::function<std::optional<QUuid>()> workspaceId, QObject *parent = nullptr);

    QVariantList rows() const;

Q_SIGNALS:
    void changed();

private:
    ModelContext &m_context;
    std::function<std::optional<QUuid>()> m_workspaceId;
};
