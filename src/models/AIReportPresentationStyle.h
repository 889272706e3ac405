#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The layout a report takes. The focused layouts need a client or a project chosen.
enum class AIReportPresentationStyle {
    Balanced,
    ClientFocused,
    ProjectFocused,
};

inline constexpr std::array<AIReportPresentationStyle, 3> allAIReportPresentationStyles {
    AIReportPresentationStyle::Balanced, AIReportPresentationStyle::ClientFocused,
    AIReportPresentationStyle::ProjectFocused};

/// "balanced", "clientFocused", "projectFocused".
QString rawValue(AIReportPresentationStyle style);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<AIReportPresentationStyle> aiReportPresentationStyleFromRaw(QStringView raw);
