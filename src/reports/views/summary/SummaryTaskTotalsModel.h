#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

/// The overview's task rows: each task of the period with its time, its share of the period's
/// hours and whether it is the filter. Rows of the same tasks change in place.
class SummaryTaskTotalsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the summary workspace")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        NameRole,
        /// "Client • Project", the project alone, or empty without a project.
        SubtitleRole,
        ColorHexRole,
        DurationTextRole,
        /// The task's hours over the period's, 0 when the period has none.
        ShareRole,
        IsSelectedRole,
    };

    struct Row {
        QString taskId;
        QString name;
        QString subtitle;
        QString colorHex;
        QString durationText;
        double share = 0;
        bool isSelected = false;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<Row> m_rows;
};
