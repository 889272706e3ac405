#pragma once

#include "workmanagement/views/ExternalWorkRowDescription.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The inbox's rows as the list shows them. A new list with the same items in the same order
/// changes rows in place, so a spinner or a badge does not cost the list its scroll position.
class ExternalWorkItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the External Work panel")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LinearRole,
        TitleRole,
        BadgesRole, ///< list of {text, tone}
        ExternalProjectTextRole,
        TargetTextRole,
        TargetNeedsChoiceRole,
        CaptionRole,
        MapModeRole,
        MapEnabledRole,
        RunningRole,
        ImportTitleRole,
        ImportEnabledRole,
        TimerEnabledRole,
        OpenURLRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ExternalWorkRow> &rows() const { return m_rows; }
    void setRows(QList<ExternalWorkRow> rows);

private:
    QList<ExternalWorkRow> m_rows;
};
