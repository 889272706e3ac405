#include "calendar/CalendarTaskCorrectionStore.h"

#include "calendar/FoldedText.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

CalendarTaskCorrectionStore::CalendarTaskCorrectionStore(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_corrections(settings->textMap(correctionsKey).value_or(QMap<QString, QString>()))
{
}

QStringList CalendarTaskCorrectionStore::keys(
    const std::optional<QString> &eventId, const QString &title, const std::optional<QUuid> &workspaceId)
{
    const QString prefix = workspaceId ? UuidText::upper(*workspaceId) : u"-"_s;
    QStringList keys;
    const QString trimmedId = eventId ? eventId->trimmed() : QString();
    if (!trimmedId.isEmpty())
        keys.append(prefix + u"|s|"_s + trimmedId);
    const QString foldedTitle = FoldedText::foldWords(title);
    if (!foldedTitle.isEmpty())
        keys.append(prefix + u"|t|"_s + foldedTitle);
    return keys;
}

void CalendarTaskCorrectionStore::setCorrection(const std::optional<QString> &eventId, const QString &title,
    const QUuid &taskId, const std::optional<QUuid> &workspaceId)
{
    const QStringList eventKeys = keys(eventId, title, workspaceId);
    if (eventKeys.isEmpty())
        return;
    QMap<QString, QString> updated = m_corrections;
    for (const QString &key : eventKeys)
        updated.insert(key, UuidText::upper(taskId));
    setCorrections(updated);
    write();
}

void CalendarTaskCorrectionStore::removeCorrection(
    const std::optional<QString> &eventId, const QString &title, const std::optional<QUuid> &workspaceId)
{
    QMap<QString, QString> updated = m_corrections;
    bool removed = false;
    for (const QString &key : keys(eventId, title, workspaceId))
        removed = updated.remove(key) > 0 || removed;
    if (!removed)
        return;
    setCorrections(updated);
    write();
}

bool CalendarTaskCorrectionStore::hasCorrection(const std::optional<QString> &eventId, const QString &title,
    const std::optional<QUuid> &workspaceId) const
{
    return correctedTaskId(eventId, title, workspaceId).has_value();
}

std::optional<QUuid> CalendarTaskCorrectionStore::correctedTaskId(const std::optional<QString> &eventId,
    const QString &title, const std::optional<QUuid> &workspaceId) const
{
    for (const QString &key : keys(eventId, title, workspaceId)) {
        const auto stored = m_corrections.constFind(key);
        if (stored == m_corrections.cend())
            continue;
        if (const auto taskId = UuidText::parse(*stored))
            return taskId;
    }
    return std::nullopt;
}

QVariantMap CalendarTaskCorrectionStore::correctionsVariant() const
{
    QVariantMap map;
    for (auto item = m_corrections.begin(); item != m_corrections.end(); ++item)
        map.insert(item.key(), item.value());
    return map;
}

void CalendarTaskCorrectionStore::setCorrections(const QMap<QString, QString> &corrections)
{
    if (m_corrections == corrections)
        return;
    m_corrections = corrections;
    Q_EMIT correctionsChanged();
}

void CalendarTaskCorrectionStore::write()
{
    m_settings->setValue(correctionsKey, m_corrections);
    m_settings->sync();
}
