#pragma once

#include "localbackend/functions/ChatData.h"
#include "localbackend/functions/ChatIntent.h"

#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <optional>

namespace localbackend {

/// The assistant's one tool: the report generation form with its fields filled.
inline constexpr QStringView chatReportTool = u"open_report_generation";

/// An answer as the stream carries it: text, or a refusal, and perhaps a tool call.
struct ChatAnswer {
    QString text;
    bool refusal = false;
    /// The arguments of "open_report_generation", when the answer proposes a report.
    std::optional<QJsonObject> reportArguments;
};

/// Composes the assistant's answers from the caller's own figures, in English, with inline
/// Markdown; anything outside the app gets the refusal of the caller's language.
namespace ChatAnswers {

ChatAnswer answer(const ChatIntent &intent, const ChatData &data, const ChatCalendar &calendar);
/// The current refusal text in the locale's language (Portuguese of Brazil and of Portugal,
/// Spanish, French, German), else English.
QString refusal(const QLocale &locale);
/// The figures a model server gets: totals by period, projects, clients, tasks, billable and
/// unbilled time, the running timer, and the workspace's client and project names. No notes.
QJsonObject figures(const ChatData &data, const ChatCalendar &calendar);
/// A name inside bold markers, its own markers escaped.
QString bold(const QString &name);

} // namespace ChatAnswers

} // namespace localbackend
