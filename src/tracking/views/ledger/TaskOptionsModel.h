#pragma once

#include <QAbstractListModel>
#include <QUuid>

#include <vector>

class TaskItem;

/// The tasks a meeting can be matched to, as the picker and the tracking sheet list them: the
/// search narrows them by task, project and client name, at most 30 show, their order kept.
/// Rows hold copied values, so a task deleted meanwhile never leaves a dangling row.
class TaskOptionsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString selectedTaskId READ selectedTaskIdText NOTIFY selectedTaskIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TaskIdRole = Qt::UserRole + 1, NameRole, PathRole, ColorHexRole, IsSelectedRole };
    static constexpr int visibleLimit = 30;

    using QAbstractListModel::QAbstractListModel;

    /// The candidates shown for `search`, in their order.
    static std::vector<TaskItem *> filteredCalendarTasks(
        const std::vector<TaskItem *> &tasks, const QString &search);
    /// "<client> / <project>" of the task's project, empty without one.
    static QString taskPath(const TaskItem &task);

    void setTasks(const std::vector<TaskItem *> &tasks);
    const QString &search() const { return m_search; }
    void setSearch(const QString &search);
    const QUuid &selectedTaskId() const { return m_selectedTaskId; }
    void setSelectedTaskId(const QUuid &id);
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void searchChanged();
    void selectedTaskIdChanged();
    void countChanged();

private:
    struct Option {
        QUuid id;
        QString name;
        QString projectName;
        QString clientName;
        QString path;
        QString colorHex;
        bool hasProject = false;
        bool hasClient = false;
    };
    void refilter();
    QString selectedTaskIdText() const;

    std::vector<Option> m_all;
    std::vector<Option> m_visible;
    QString m_search;
    QUuid m_selectedTaskId;
};
