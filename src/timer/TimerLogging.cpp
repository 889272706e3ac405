#include "timer/TimerLogging.h"

#include "platform/foundation/UuidText.h"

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

} // namespace TimerLogText
