#include "platform/errorreporting/EventLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

EventLog::EventLog(QString path)
    : m_path(std::move(path))
{
}

bool EventLog::append(const QJsonObject &event)
{
    if (m_path.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Feedback carries the user's e-mail and words: readable by the user only.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(event).toJson(QJsonDocument::Compact));
    file.write("\n");
    return file.flush();
}
