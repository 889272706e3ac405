#include "sync/timeentries/EndCorrection.h"

#include "models/TimeEntry.h"
#include "platform/foundation/Iso8601.h"
#include "sync/ChangeTime.h"
#include "sync/ServerBase.h"
#include "sync/timeentries/RemoteTimeEntryRow.h"
#include "sync/timeentries/TimeEntryServerValues.h"

using namespace Qt::StringLiterals;

namespace {

const QString endedAtKey = u"ended_at"_s;
const QString correctedKey = u"ended_at_corrected"_s;

} // namespace

namespace EndCorrection {

void date(QJsonObject &fieldTimes, const TimeEntry &entry)
{
    const QJsonValue endTime = fieldTimes.value(endedAtKey);
    // An end the engine guessed for a stale copy is nobody's correction.
    if (!endTime.isString() || !entry.endedAt() || entry.guessedEndedAt() == entry.endedAt())
        return;
    const ServerBase base = ServerBase::fromText(entry.serverBase());
    const std::optional<QJsonValue> agreedEnd = TimeEntryServerValues::baseValue(base, endedAtKey);
    const std::optional<QDateTime> agreedAt = TimeEntryServerValues::agreedAt(entry.serverBase());
    if (!agreedEnd || agreedEnd->isNull() || !agreedAt)
        return;
    // An end kept through a merge with a stop made elsewhere was set before the server held that
    // stop: an earlier stop of the running copy, no correction.
    const std::optional<QDateTime> changedAt = Iso8601::parse(endTime.toString());
    if (changedAt && *changedAt > *agreedAt)
        fieldTimes.insert(correctedKey, endTime);
}

std::optional<QDateTime> of(const RemoteTimeEntryRow &row)
{
    const std::optional<QDateTime> corrected = ownFieldChangeTime(row, correctedKey);
    const std::optional<QDateTime> changed = ownFieldChangeTime(row, endedAtKey);
    if (!corrected || !changed || *corrected < *changed)
        return std::nullopt;
    return corrected;
}

} // namespace EndCorrection
