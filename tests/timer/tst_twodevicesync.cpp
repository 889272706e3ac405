// Two devices of one user against the local backend, driven by seeded random steps: after every
// quiet point both stores and the server hold the same entries, clients, projects and tasks, and
// the time the person tracked. VELTO_TWO_DEVICE_SEED=n replays one seed, VELTO_TWO_DEVICE_SEEDS=n
// runs seeds 1..n, VELTO_TWO_DEVICE_STEPS sets the steps per seed, VELTO_TWO_DEVICE_LOG=1 shows
// the program's log with the steps and each device's state between its lines.
#include "twodevice/TwoDeviceRun.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int defaultSeeds = 4;
constexpr int defaultSteps = 40;

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

void report(const TwoDeviceRun::Outcome &outcome)
{
    qInfo().noquote() << u"seed %1 failed after step %2; replay with VELTO_TWO_DEVICE_SEED=%1"_s
                             .arg(outcome.seed)
                             .arg(outcome.failedAtStep);
    for (const QString &step : outcome.steps)
        qInfo().noquote() << u"  "_s + step;
    for (const SyncViolation &violation : outcome.violations)
        qInfo().noquote() << u"  ✗ %1: %2"_s.arg(violation.rule, violation.detail);
}

} // namespace

class TwoDeviceSyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The engine and services log every step; the run's own report is what matters here.
        if (qEnvironmentVariableIsEmpty("VELTO_TWO_DEVICE_LOG"))
            QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    }

    void devicesAndServerConverge()
    {
        QList<quint32> seeds;
        if (const int one = environmentNumber("VELTO_TWO_DEVICE_SEED", 0))
            seeds.append(quint32(one));
        else
            for (int seed = 1; seed <= environmentNumber("VELTO_TWO_DEVICE_SEEDS", defaultSeeds); ++seed)
                seeds.append(quint32(seed));
        const int steps = environmentNumber("VELTO_TWO_DEVICE_STEPS", defaultSteps);

        // Per broken rule: how many seeds broke it, and the one that broke it soonest.
        struct Seen {
            int seeds = 0;
            quint32 soonestSeed = 0;
            int soonestStep = std::numeric_limits<int>::max();
        };
        QMap<QString, Seen> broken;
        QList<quint32> failed;
        QElapsedTimer clock;
        clock.start();
        for (const quint32 seed : seeds) {
            const TwoDeviceRun::Outcome outcome = TwoDeviceRun::run(seed, steps);
            if (outcome.violations.isEmpty())
                continue;
            failed.append(seed);
            report(outcome);
            QSet<QString> rules;
            for (const SyncViolation &violation : outcome.violations)
                rules.insert(violation.rule);
            for (const QString &rule : rules) {
                Seen &seen = broken[rule];
                ++seen.seeds;
                if (outcome.failedAtStep < seen.soonestStep) {
                    seen.soonestStep = outcome.failedAtStep;
                    seen.soonestSeed = seed;
                }
            }
        }
        qInfo().noquote() << u"%1 seeds of %2 steps in %3 s; %4 failed"_s.arg(seeds.size())
                                 .arg(steps)
                                 .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                                 .arg(failed.size());
        for (auto it = broken.cbegin(); it != broken.cend(); ++it)
            qInfo().noquote() << u"  %1: %2 seeds, soonest seed %3 at step %4"_s.arg(it.key())
                                     .arg(it->seeds)
                                     .arg(it->soonestSeed)
                                     .arg(it->soonestStep);
        QVERIFY2(failed.isEmpty(), qPrintable(u"failing seeds: "_s + [&] {
            QStringList texts;
            for (const quint32 seed : failed)
                texts.append(QString::number(seed));
            return texts.join(u", "_s);
        }()));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TwoDeviceSyncTest test;
    // A long run reports many failing seeds; every line of it counts.
    QStringList arguments = app.arguments();
    if (!arguments.contains(u"-maxwarnings"_s))
        arguments << u"-maxwarnings"_s << u"0"_s;
    return QTest::qExec(&test, arguments);
}
#include "tst_twodevicesync.moc"
