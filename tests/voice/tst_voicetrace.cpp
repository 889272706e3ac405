// The voice trace file: written on its own thread, whole lines in hand-over order, appended to.
#include "voice/VoiceTrace.h"
#include "voice/VoiceTraceFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

QStringList traceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class VoiceTraceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFolderIsMadeAndOldLinesStay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Logs/Velto/voice-trace.log"_s);
        {
            VoiceTraceFile file(path);
            file.append("first launch\n");
        }
        QCOMPARE(traceLines(path), QStringList {u"first launch"_s});
        {
            VoiceTraceFile file(path);
            file.append(u"[MainWindow] caf\u00e9 \u2713 \u65e5\u672c\n"_s.toUtf8());
            file.waitUntilWritten();
            QCOMPARE(traceLines(path),
                (QStringList {u"first launch"_s, u"[MainWindow] caf\u00e9 \u2713 \u65e5\u672c"_s}));
        }
    }

    void twoThreadsGiveWholeLinesInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"voice-trace.log"_s);
        VoiceTraceFile file(path);
        constexpr int perThread = 300;
        // Long lines, so a torn write would show.
        const QByteArray padding(200, 'x');
        const auto writer = [&](char name) {
            for (int i = 0; i < perThread; ++i)
                file.append(QByteArray(1, name) + ' ' + QByteArray::number(i) + ' ' + padding + '\n');
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
        file.waitUntilWritten();

        const QStringList lines = traceLines(path);
        QCOMPARE(lines.size(), 2 * perThread);
        int nextA = 0;
        int nextB = 0;
        for (const QString &line : lines) {
            const QStringList parts = line.split(u' ');
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts[2].size(), padding.size());
            int &next = parts[0] == u"A"_s ? nextA : nextB;
            QCOMPARE(parts[1].toInt(), next);
            ++next;
        }
    }

    void traceLinesCarryALocalTimeStamp()
    {
        // The process-wide trace reads its folder once, at first use.
        QTemporaryDir state;
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        voiceTrace(u"[App] Velto started; pid=12"_s);
        voiceTrace(u"[NewTaskSheet] two\nlines"_s);
        waitForVoiceTraceFile();
        const QStringList lines = traceLines(state.filePath(u"Velto/voice-trace.log"_s));
        QCOMPARE(lines.size(), 3);
        static const QRegularExpression stamp(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "_s);
        QVERIFY2(stamp.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(u" [App] Velto started; pid=12"_s));
        QVERIFY(lines[1].endsWith(u" [NewTaskSheet] two"_s));
        QCOMPARE(lines[2], u"lines"_s);
    }
};

QTEST_GUILESS_MAIN(VoiceTraceTest)
#include "tst_voicetrace.moc"
