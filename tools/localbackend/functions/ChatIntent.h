#pragma once

#include "localbackend/functions/ChatData.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace localbackend {

/// What an English question to the assistant asks for, read from its words.
struct ChatIntent {
    enum class Kind {
        TimeTotal,
        MostActiveProject,
        Billable,
        ByClient,
        Running,
        Unbilled,
        TopTasks,
        Report,
        InvoicesHelp,
        IntegrationsHelp,
        ExternalWorkHelp,
        ReportsHelp,
        SettingsHelp,
        OutOfScope,
    };

    Kind kind = Kind::OutOfScope;
    /// The period the question names, if any.
    std::optional<ChatPeriod> period;
    /// The workspace's client and project the question names: a report's subject, or the only
    /// time a question about the caller's figures counts.
    std::optional<QString> clientName;
    std::optional<QString> projectName;

    /// `clientNames` and `projectNames` are the workspace's; the longest one named wins.
    static ChatIntent classify(const QString &question, const ChatCalendar &calendar,
        const QStringList &clientNames, const QStringList &projectNames);
};

} // namespace localbackend
