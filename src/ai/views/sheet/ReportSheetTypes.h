#pragma once

#include "backend/UserRole.h"
#include "models/AIReportPresentationStyle.h"
#include "models/AIReportType.h"
#include "models/DateRangePreset.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

/// The models a report can be generated with. The sheet always asks for the first.
enum class AIModelOption { Gpt4o, Gpt4oMini, Claude3Haiku };

inline constexpr std::array<AIModelOption, 3> allAIModelOptions {
    AIModelOption::Gpt4o, AIModelOption::Gpt4oMini, AIModelOption::Claude3Haiku};

/// "openai/gpt-4o", "openai/gpt-4o-mini", "anthropic/claude-3-haiku".
QString rawValue(AIModelOption option);
/// Exactly one of the three raw values; nothing for any other text.
std::optional<AIModelOption> aiModelOptionFromRaw(QStringView raw);

/// Who is signed in, where, and in what role, as the sheet reads it.
struct ReportSheetSession {
    bool signedIn = false;
    std::optional<QUuid> userId;
    std::optional<UserRole> role;
    std::optional<QUuid> workspaceId;
};

/// The choices made in the sheet.
struct ReportSheetChoices {
    AIReportType reportType = AIReportType::User;
    DateRangePreset datePreset = DateRangePreset::ThisWeek;
    QDateTime customStart;
    QDateTime customEnd;
    AIModelOption model = AIModelOption::Gpt4o;
    bool deepAnalysis = false;
    bool privacyMode = false;
    bool hideFinancials = false;
    AIReportPresentationStyle presentationStyle = AIReportPresentationStyle::Balanced;
    /// Local ids of the chosen client and project.
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
};

/// What the report service says that bears on starting a generation.
struct ReportServiceState {
    bool stageActive = false;
    bool rateLimited = false;
};
