#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace localbackend {

/// One committed row change, as realtime broadcasts it.
struct ChangeEvent {
    QString table;
    QString type; // "INSERT", "UPDATE", "DELETE"
    QJsonObject newRow;
    QJsonObject oldRow;
    QString commitTimestamp;
};

using ChangeList = QList<ChangeEvent>;

} // namespace localbackend
