#pragma once

#include "invoices/views/list/InvoiceListRules.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The quick-filter panel: each filter's title, icon and count, and which one is chosen.
class InvoiceQuickFilterList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the invoice list")

public:
    enum Role { KeyRole = Qt::UserRole + 1, TitleRole, IconRole, CountRole, SelectedRole };

    explicit InvoiceQuickFilterList(QObject *parent = nullptr);

    /// Counts in the panel's order; rows that changed tell their views.
    void update(const QList<int> &counts, InvoiceQuickFilter selected);
    const QList<int> &counts() const { return m_counts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<int> m_counts;
    InvoiceQuickFilter m_selected = InvoiceQuickFilter::All;
};
