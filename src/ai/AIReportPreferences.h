#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

/// How much a generated report goes into.
enum class AIReportDetailLevel { Brief, Standard, Detailed };
/// The format an export of selected reports takes.
enum class AIReportExportPreference { Pdf, Markdown };
/// When reports would be generated on their own (stored only).
enum class AIAutoReportSchedule { None, Daily, Weekly, Monthly };

/// The AI settings' stored choices: raw values, labels and captions, keys and defaults.
namespace AIReportPreferences {

inline const QString detailLevelKey = QStringLiteral("aiReportDetailLevel");
inline const QString exportFormatKey = QStringLiteral("aiDefaultExportFormat");
inline const QString autoReportScheduleKey = QStringLiteral("aiAutoReportSchedule");

QList<AIReportDetailLevel> allDetailLevels();
QList<AIReportExportPreference> allExportPreferences();
QList<AIAutoReportSchedule> allAutoReportSchedules();

/// "brief", "standard", "detailed".
QString rawValue(AIReportDetailLevel level);
/// "pdf", "markdown".
QString rawValue(AIReportExportPreference preference);
/// "none", "daily", "weekly", "monthly".
QString rawValue(AIAutoReportSchedule schedule);
QString label(AIReportDetailLevel level);
QString label(AIReportExportPreference preference);
QString label(AIAutoReportSchedule schedule);
/// The caption under a detail level's label.
QString caption(AIReportDetailLevel level);

/// Exactly the raw values, case included; nothing for any other text.
std::optional<AIReportDetailLevel> detailLevelFromRaw(QStringView raw);
std::optional<AIReportExportPreference> exportPreferenceFromRaw(QStringView raw);
std::optional<AIAutoReportSchedule> autoReportScheduleFromRaw(QStringView raw);

/// The export of selected reports: Markdown only for the stored text "markdown", else PDF.
AIReportExportPreference exportFormatFromStored(const std::optional<QString> &stored);

} // namespace AIReportPreferences
