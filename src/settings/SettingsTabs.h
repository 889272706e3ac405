#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The tabs of the settings window, in order of position: one row per area, each a QML component
/// whose root takes one required property, `environment` (SettingsEnvironment). An area adds its
/// row once with add(); a row with a gate shows only while the gate passes, and refresh() asks the
/// gates again (the environment calls it when their inputs change).
class SettingsTabs : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the settings environment")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Tab {
        int position = 0;
        QString title;
        /// A name of the icon set, drawn duotone.
        QString icon;
        QUrl component;
        /// Empty: always shown.
        std::function<bool()> gate;
    };

    enum Role { TitleRole = Qt::UserRole + 1, IconRole, ComponentRole, PositionRole };

    explicit SettingsTabs(QObject *parent = nullptr);

    /// Places the row by its position; a later row of the same position goes after the earlier.
    void add(Tab tab);
    /// Asks the gates again and shows or hides their rows in place.
    void refresh();

    int count() const { return int(m_shown.size()); }
    /// The titles shown, in order.
    QStringList titles() const;
    /// The component of the row shown at `row`; empty past the end.
    Q_INVOKABLE QUrl componentAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<int> shownIndexes() const;

    QList<Tab> m_tabs;
    /// Indexes into m_tabs of the rows shown, in order.
    QList<int> m_shown;
};
