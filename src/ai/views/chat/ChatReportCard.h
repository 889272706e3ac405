#pragma once

#include "ai/AIReportGenerationRequest.h"
#include "ai/chat/NeloToolCall.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

/// The report the assistant proposes ("open_report_generation"), read against this workspace's
/// clients and projects: what its card shows and the preset it hands to the report form.
struct ChatReportCard {
    inline static const QString toolName = QStringLiteral("open_report_generation");

    std::optional<QString> clientName; ///< as the call gave it
    std::optional<QString> projectName;
    std::optional<QString> matchedClient; ///< the workspace's own spelling, when one matched
    std::optional<QString> matchedProject;
    std::optional<QDate> start;
    std::optional<QDate> end;

    /// `clients` and `projects`: the workspace's names, not archived, in name order.
    static ChatReportCard read(
        const NeloToolCall &call, const QStringList &clients, const QStringList &projects);

    /// The exact name (without case), else the first that contains it; blank asks for nothing.
    static std::optional<QString> bestMatch(const QString &name, const QStringList &candidates);
    /// A calendar day written as yyyy-MM-dd with ASCII digits; anything else is none.
    static std::optional<QDate> parseDay(const std::optional<QString> &text);
    /// "Mar 1", or "Mar 1 – Mar 31"; none without a valid start.
    static std::optional<QString> periodLabel(
        const std::optional<QString> &start, const std::optional<QString> &end, const QLocale &locale);

    QString clientChip() const { return matchedClient.value_or(clientName.value_or(QString())); }
    QString projectChip() const { return matchedProject.value_or(projectName.value_or(QString())); }
    bool clientNotFound() const { return clientName && !matchedClient; }
    /// The days are local: each is the start of that day in `zone`.
    NeloReportPreset preset(const QTimeZone &zone) const;
};
