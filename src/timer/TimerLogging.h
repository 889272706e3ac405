#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcTimerEngine)

/// How the engine's log lines write values: ids as upper-case UUID text, the short id as its first
/// 8 characters, seconds with six decimals.
namespace TimerLogText {
QString id(const QUuid &id);
QString shortId(const QUuid &id);
QString seconds(double value);
/// The failure's user text for sync errors, what() for other exceptions, "Unknown error" otherwise.
QString failure(std::exception_ptr error);
} // namespace TimerLogText
