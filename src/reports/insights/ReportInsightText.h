#pragma once

#include "reports/insights/ReportInsightsSurface.h"

#include <QString>

#include <optional>

/// Turns a model's delivery brief into one plain paragraph that fits its surface, or into a fixed
/// message when the text looks malformed or cut off. Lengths count what a reader sees as one
/// character (grapheme clusters).
namespace ReportInsightText {

QString sanitizeInsightText(const QString &text, ReportInsightsSurface surface);
/// One line without its list mark, number or emphasis marks, its action or check label
/// normalised; nothing when nothing is left.
std::optional<QString> cleanInsightLine(const QString &line);
/// A closing parenthesis before its opening one, or one left open.
bool hasUnbalancedParentheses(const QString &text);

/// "Insight formatting was unclear. …", worded for the surface.
QString unclearMessage(ReportInsightsSurface surface);
/// "The AI insight was incomplete — …" (reports only).
QString incompleteMessage();

} // namespace ReportInsightText
