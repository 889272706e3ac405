#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// The kind of feedback a user sends; the raw values are also what the form shows.
enum class FeedbackKind { Issue, Suggestion, Other };

QString feedbackKindRawValue(FeedbackKind kind);
std::optional<FeedbackKind> feedbackKindFromRawValue(const QString &raw);
QStringList feedbackKindRawValues();
