#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcVoice)

/// Writes one line to the voice trace. For now the trace is the "voice" log category only;
/// returns at once and never fails to the caller.
void voiceTrace(const QString &line);
