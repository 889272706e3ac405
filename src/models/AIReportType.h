#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The scope of an AI report: the whole workspace's tracked time, or the signed-in user's own.
/// Stored on a report as its raw text.
enum class AIReportType {
    Workspace,
    User,
};

/// Every case, in declaration order.
inline constexpr std::array<AIReportType, 2> allAIReportTypes {AIReportType::Workspace, AIReportType::User};

/// "workspace", "user".
QString rawValue(AIReportType type);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<AIReportType> aiReportTypeFromRaw(QStringView raw);
