#pragma once

#include <QString>

/// Where a delivery brief is shown; it picks the cache's reuse age and the clean-up's length rules.
enum class ReportInsightsSurface { Reports, MenuBar };

/// "reports" or "menu_bar".
inline QString reportInsightsSurfaceWireValue(ReportInsightsSurface surface)
{
    return surface == ReportInsightsSurface::Reports ? QStringLiteral("reports") : QStringLiteral("menu_bar");
}
