#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <optional>

class Settings;

/// The task the person gave a calendar event, remembered per workspace under the event's id
/// and under its folded title, so the same meeting, or another with the same title, gets that
/// task again.
class CalendarTaskCorrectionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap corrections READ correctionsVariant NOTIFY correctionsChanged)

public:
    static inline const QString correctionsKey = QStringLiteral("calendarTaskCorrections");

    explicit CalendarTaskCorrectionStore(Settings *settings, QObject *parent = nullptr);

    /// Event key to task id (upper-case UUID text).
    const QMap<QString, QString> &corrections() const { return m_corrections; }

    /// The event's keys, id key first: "<workspace>|s|<trimmed id>" and "<workspace>|t|<folded
    /// title>", where <workspace> is the upper-case UUID or "-"; a key whose part is empty is left out.
    static QStringList keys(
        const std::optional<QString> &eventId, const QString &title, const std::optional<QUuid> &workspaceId);

    void setCorrection(const std::optional<QString> &eventId, const QString &title, const QUuid &taskId,
        const std::optional<QUuid> &workspaceId);
    void removeCorrection(
        const std::optional<QString> &eventId, const QString &title, const std::optional<QUuid> &workspaceId);
    /// Whether a key of the event holds a task id that reads as a UUID.
    bool hasCorrection(const std::optional<QString> &eventId, const QString &title,
        const std::optional<QUuid> &workspaceId) const;
    /// The first of the event's keys, in order, whose value reads as a UUID; values that do not
    /// are passed over.
    std::optional<QUuid> correctedTaskId(const std::optional<QString> &eventId, const QString &title,
        const std::optional<QUuid> &workspaceId) const;

Q_SIGNALS:
    void correctionsChanged();

private:
    QVariantMap correctionsVariant() const;
    void setCorrections(const QMap<QString, QString> &corrections);
    void write();

    Settings *m_settings;
    QMap<QString, QString> m_corrections;
};
