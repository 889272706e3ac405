#include "voice/VoiceTrace.h"

#include "voice/VoiceTraceFile.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVoice, "com.fernlake.Velto.voice")

namespace {

// Made on first use and kept for the process: its location is read once, as the log folder's.
VoiceTraceFile &voiceTraceFile()
{
    static VoiceTraceFile file(VoiceTraceFile::defaultPath());
    return file;
}

} // namespace

void voiceTrace(const QString &line)
{
    qCInfo(lcVoice).noquote() << line;
    const QString stamped
        = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) + u' ' + line + u'\n';
    voiceTraceFile().append(stamped.toUtf8());
}

void waitForVoiceTraceFile()
{
    voiceTraceFile().waitUntilWritten();
}
