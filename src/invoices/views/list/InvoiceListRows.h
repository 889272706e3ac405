#pragma once

#include "invoices/views/list/InvoiceListDerivedData.h"
#include "invoices/views/list/InvoiceListRules.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QtQml/qqmlregistration.h>

#include <memory>

/// One line of the grouped list: a section's header or one invoice of it.
struct InvoiceListLine {
    bool isHeader = false;
    InvoiceStatusGroup group = InvoiceStatusGroup::Draft;
    /// An invoice line: its index in the derived data.
    qsizetype item = -1;
    // A header: how many invoices the section holds and its total in the workspace's currency.
    int count = 0;
    QString totalText;
    QString leftOutText;
    // An invoice line: whether it ends its section's card.
    bool isFirst = false;
    bool isLast = false;
    /// Its identity across arrangements: the section's title, or the invoice's id.
    QString key;
};

/// The sections of the list and their invoices as one flat list the view builds lazily: header,
/// its invoices, the next header. A new arrangement changes the lines in place: lines that stay
/// keep their delegates, the others leave or arrive where they belong.
class InvoiceListRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the invoice list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        GroupRole,
        CountRole,
        TotalTextRole,
        LeftOutTextRole,
        InvoiceIdRole,
        NumberTextRole,
        IsUnnumberedRole,
        ClientNameRole,
        AmountTextRole,
        DueTextRole,
        IsOverdueRole,
        RemindersRole, ///< the latest three: {id, sent, recipient, days}
        OlderRemindersRole, ///< "+ 2 older notifications", or empty
        RemindersEmptyTextRole, ///< the line shown when there are none
        IsFirstRole,
        IsLastRole,
    };

    explicit InvoiceListRows(QObject *parent = nullptr);

    /// The locale the notifications' times are written in.
    void setLocale(const QLocale &locale) { m_locale = locale; }

    void setLines(std::shared_ptr<const InvoiceListDerivedData> data, QList<InvoiceListLine> lines,
        const QDateTime &now);
    const QList<InvoiceListLine> &lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QVariant reminders(const InvoiceListItem &item) const;
    QString olderReminders(const InvoiceListItem &item) const;

    std::shared_ptr<const InvoiceListDerivedData> m_data;
    QList<InvoiceListLine> m_lines;
    QDateTime m_now;
    QLocale m_locale;
};
