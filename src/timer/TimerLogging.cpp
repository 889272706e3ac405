#include "timer/TimerLogging.h"

#include "platform/foundation/UuidText.h"
#include "sync/timeentries/TimeEntrySyncError.h"

Q_LOGGING_CATEGORY(lcTimerEngine, "com.fernlake.Velto.TimerEngine")

namespace TimerLogText {

QString id(const QUuid &id)
{
    return UuidText::upper(id);
}

QString shortId(const QUuid &id)
{
    return UuidText::upper(id).left(8);
}

QString seconds(double value)
{
    return QString::number(value, 'f', 6);
}

QString failure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TimeEntrySyncError &syncError) {
        return syncError.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace TimerLogText
