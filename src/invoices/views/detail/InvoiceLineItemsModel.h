#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QLocale>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class Invoice;
class InvoiceLineItem;
class ModelContext;

/// The lines of one invoice in identifier order, for the detail screen's table. Edits write straight
/// into the stored line (nothing is saved here); a quantity or rate edit sets amount = quantity ×
/// rate. Rows change in place, so a field being typed in keeps its focus.
class InvoiceLineItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice detail model")

public:
    enum Role {
        LineIdRole = Qt::UserRole + 1, ///< the line's id as text
        DescriptionRole, ///< as stored, line breaks included
        QuantityTextRole, ///< the quantity in the person's locale ("1,5" in German), for editing
        QuantityFixedRole, ///< two places, no symbol ("1.50"), for a read-only row
        RateTextRole, ///< the rate in the person's locale, for editing
        RateMoneyRole, ///< "$37.50"
        AmountMoneyRole, ///< "$75.00"
    };

    InvoiceLineItemsModel(ModelContext &context, QUuid invoiceId, QLocale locale, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Reads the lines again: changed rows in place, a reset only when lines came or went.
    void refresh();
    InvoiceLineItem *line(const QString &lineId) const;

    Q_INVOKABLE void setDescription(const QString &lineId, const QString &text);
    /// The number typed in the locale's form; text that is no number changes nothing.
    Q_INVOKABLE void commitQuantity(const QString &lineId, const QString &text);
    Q_INVOKABLE void commitRate(const QString &lineId, const QString &text);

Q_SIGNALS:
    /// A line was edited (not saved).
    void edited();

private:
    QString localeNumber(const class Decimal &value) const;

    ModelContext &m_context;
    QUuid m_invoiceId;
    QLocale m_locale;
    QList<QUuid> m_ids;
};
