#include "voice/VoiceTrace.h"

Q_LOGGING_CATEGORY(lcVoice, "com.fernlake.Velto.voice")

void voiceTrace(const QString &line)
{
    qCInfo(lcVoice).noquote() << line;
}
