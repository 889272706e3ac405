#include "tracking/views/ledger/TrackingDisplayMode.h"

using namespace Qt::StringLiterals;

QString rawValue(TrackingDisplayMode mode)
{
    return mode == TrackingDisplayMode::Ledger ? u"ledger"_s : u"edit"_s;
}

std::optional<TrackingDisplayMode> trackingDisplayModeFromRaw(const QString &raw)
{
    if (raw == u"ledger")
        return TrackingDisplayMode::Ledger;
    if (raw == u"edit")
        return TrackingDisplayMode::Edit;
    return std::nullopt;
}
