#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

class AIReport;

/// What two reports side by side are made of: when two reports may be compared, the texts of one
/// report's column, and the joined Markdown document with its file name.
namespace ReportComparison {

/// Same first and last day (in `zone`), type, client, project and layout; nothing else counts.
bool areEquivalent(const AIReport &a, const AIReport &b, const QTimeZone &zone = QTimeZone::systemTimeZone());

/// "Project Execution" for 3, "Client Deep Dive" for 2, "Full Portfolio" for any other value.
QString layoutName(int templateVersion);
/// "Client / Project", either name alone, or "All clients and projects" without both.
QString scopeText(const std::optional<QString> &clientName, const std::optional<QString> &projectName);
/// The type word, " · " and the date range.
QString contentHeading(const AIReport &report);
/// The trimmed summary, else the first line of prose of the content (headings, table rows and
/// fences passed over), else a sentence saying there is none.
QString storyText(const AIReport &report);

/// Both reports' Markdown documents around a "## Comparison" heading.
QString document(const AIReport &left, const AIReport &right);
/// "comparison_<left>_vs_<right>.md"; "/" and ":" in the titles become "-", so the name stays one
/// name, and the part before ".md" is cut to 180 characters.
QString fileName(const AIReport &left, const AIReport &right);

} // namespace ReportComparison
