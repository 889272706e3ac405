#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class AIReport;
class AIReportProgressStage;

/// The words and figures of the reports screen, from the values behind them.
namespace ReportScreenTexts {

/// "Team" for exactly "workspace", else "Personal".
bool isTeam(const AIReport &report);
/// "Acme / Website", the one of them given, else "All clients and projects" (names trimmed).
QString scopeText(const std::optional<QString> &clientName, const std::optional<QString> &projectName);
/// "Client Deep Dive" (2), "Project Execution" (3), else "Full Portfolio".
QString layoutLabel(int templateVersion);
/// "80%"; the score counts as good from 0.8 on (never when it is not a number).
QString qualityText(double score);
bool isGoodQuality(double score);
/// The summary trimmed; empty when only white space.
QString summaryLine(const std::optional<QString> &summary);
/// Title, type word and days, as a screen reader reads the row.
QString rowAccessibleName(const AIReport &report);

/// "2m 5s remaining", "59s remaining"; none below one whole second or without a reset time.
std::optional<QString> countdown(
    bool isRateLimited, const std::optional<QDateTime> &resetAt, const QDateTime &now);
/// The rate-limit banner's second line: the countdown when there is one, else the wait asked.
std::optional<QString> rateLimitStatus(
    const std::optional<QString> &countdown, const std::optional<qint64> &retryAfterSeconds);
/// "1 report pending sync", "2 reports pending sync".
QString pendingSyncText(int count);
/// "This month: 1 report", and its spoken form "Monthly usage: 1 reports".
QString monthlyUsageText(int count);
QString monthlyUsageAccessibleName(int count);
/// The bar's share of a generation at its stage, 0 to 1.
double progressValue(const AIReportProgressStage &stage);
/// "Retry attempt 2/3"; empty without a retry.
QString retryLine(int attempt, int maxAttempts);

QString deleteAlertMessage(const QString &title);
QString batchDeleteTitle(int count);
QString batchDeleteMessage(int count);

} // namespace ReportScreenTexts
