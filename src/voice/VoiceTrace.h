#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcVoice)

/// Writes one line to the voice trace: the "voice" log category, and a time-stamped line appended
/// to "voice-trace.log" in the log folder by a worker thread. Callable from any thread; returns
/// at once and never fails to the caller.
void voiceTrace(const QString &line);

/// Waits until every trace line handed over so far is in the file (tests, and before quitting).
void waitForVoiceTraceFile();
