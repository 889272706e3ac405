#pragma once

#include "models/ActivityRule.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivitySession;

/// What the Rules screen's rows and review card say: plain functions of the records.
namespace ActivityRuleTexts {

// The status line of the rules card, one constant each.
inline const QString localOnlyStatus = QStringLiteral("Rules are stored locally on this computer.");
inline const QString sharedStatus
    = QStringLiteral("Rules sync across your account; app capture runs only in X11 desktop sessions.");
inline const QString syncingStatus = QStringLiteral("Syncing rules...");

/// "Domain: …", "App: …" (the display name when the application is installed, else the desktop
/// id) or "Title contains: …" for a title rule and any unknown kind.
QString ruleTitle(const ActivityRule &rule, const std::optional<QString> &appDisplayName);
/// "Ignored globally", "Category: …" (the category, else the learned work type) or "No category assigned".
QString ruleDetail(const ActivityRule &rule);
/// The icon of a rule without an application icon: a globe for a domain, letters otherwise.
QString ruleFallbackIcon(const ActivityRule &rule);

/// Whole minutes, at least 1, never hours: "125m".
QString durationText(double seconds);
/// The confidence as a whole percentage, halves away from zero; none for a value that is no number.
std::optional<int> confidencePercent(double confidence);
/// "Design · 80%": the category or work type, then the confidence.
QString categoryLine(const ActivitySession &session);

/// The category the card starts on: the session's own, else the first offered whose key names the
/// session's work type ("other" for an unknown one), else the first offered; none without any.
std::optional<QUuid> initialCategoryId(
    const ActivitySession &session, const std::vector<ActivityCategory *> &categories);

/// Trimmed of white space and line breaks at both ends, then lower-cased.
QString normalizedPattern(const QString &pattern);
/// The work type a new rule learns from its category: the built-in one it stands for, else "other".
ActivityWorkType learnedWorkType(const ActivityCategory &category);

} // namespace ActivityRuleTexts
