#pragma once

#include "platform/foundation/Decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace localbackend {

class Database;

/// The rate the program bills a time entry at, so that a function's money agrees with the
/// program's to the cent: the entry's own `hourly_rate`, else the `default_rate` of its task's
/// project, else that project's client's, else the person's default rate. The person's default
/// lives on their device; a caller sends theirs, so it applies to the caller's own entries only.
class EntryRates {
public:
    /// The workspace's task, project and client rates.
    static EntryRates read(Database &db, const QString &workspaceId);

    /// The caller's own default rate; none or a rate not above 0 means none.
    void setPersonDefault(const QString &userId, const std::optional<Decimal> &rate);

    /// The effective rate of an entry of `userId` on `taskId` with its stored own rate.
    std::optional<Decimal> effective(
        const QVariant &ownRate, const QString &taskId, const QString &userId) const;

private:
    struct Parent {
        QString id;
        std::optional<Decimal> rate;
    };
    QHash<QString, QString> m_projectOfTask;
    QHash<QString, Parent> m_projects; ///< rate and client of each project
    QHash<QString, std::optional<Decimal>> m_clientRates;
    QString m_person;
    std::optional<Decimal> m_personRate;
};

} // namespace localbackend
