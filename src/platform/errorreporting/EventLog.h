#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>

/// Appends report events to a local file, one JSON object per line; safe to call from any thread.
class EventLog {
public:
    explicit EventLog(QString path);

    QString path() const { return m_path; }
    bool append(const QJsonObject &event);

private:
    QString m_path;
    QMutex m_mutex;
};
