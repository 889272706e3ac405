// The CSV time report read back the way a spreadsheet reads it (Python's csv module), its file
// names, and saving it through the save panel: cancel, replace, and a write that fails.
#include "ScriptedSavePanel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/ReportExporter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QTimeZone csvZone("Europe/Berlin");

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), csvZone);
}

/// The rows Python's csv module reads from `path`.
QList<QStringList> readWithPython(const QString &path)
{
    QProcess python;
    python.start(u"python3"_s,
        {u"-c"_s,
            u"import csv, json, sys\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    print(json.dumps(list(csv.reader(f))))\n"_s,
            path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

} // namespace

class ReportCsvTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<Settings> m_settings;
    TaskItem *m_design = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    TimeEntry *entry(TimeEntry::Values values)
    {
        TimeEntry *made = context().insert(TimeEntry::make(std::move(values)));
        context().save(u"test entry"_s);
        return made;
    }

    QString writeCsv(const std::vector<TimeEntry *> &entries, const QDateTime &now)
    {
        const QString path
            = m_dir.filePath(u"report-%1.csv"_s.arg(QUuid::createUuid().toString(QUuid::Id128)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(ReportExporter::buildCSV(entries, *m_settings, now, csvZone).toUtf8());
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
        m_settings = std::make_unique<Settings>(
            m_dir.filePath(u"settings-%1.ini"_s.arg(QUuid::createUuid().toString())));
        Client *client = context().insert(Client::make({.name = u"Acme, \"Big\" Inc"_s}));
        Project *site = context().insert(
            Project::make({.name = u"Site"_s, .defaultRate = Decimal(80), .client = client}));
        m_design = context().insert(TaskItem::make({.name = u"Design"_s, .project = site}));
        context().save(u"taxonomy"_s);
    }

    void recordsReadBackAsWritten()
    {
        Project *loose = context().insert(Project::make({.name = u"Internal"_s}));
        TaskItem *upkeep = context().insert(TaskItem::make({.name = u"Upkeep"_s, .project = loose}));
        TaskItem *orphan = context().insert(TaskItem::make({.name = u"Inbox"_s}));
        context().save(u"more taxonomy"_s);
        const QDateTime now = at(17, 12, 0);
        const std::vector<TimeEntry *> entries {
            entry({.startedAt = at(16, 9),
                .endedAt = at(16, 10, 30),
                .note = u"Wireframes, v2"_s,
                .billingStatusRaw = u"invoiced"_s,
                .task = m_design}),
            entry({.startedAt = at(17, 11, 30), .note = u"Said \"hi\"\nthen left\rback"_s, .task = m_design}),
            entry({.startedAt = at(16, 13),
                .endedAt = at(16, 14),
                .isBillable = false,
                .billingStatusRaw = u"paid"_s,
                .task = upkeep}),
            entry({.startedAt = at(16, 15),
                .endedAt = at(16, 15, 45),
                .note = u"  spaced  "_s,
                .billingStatusRaw = u"nonBillable"_s,
                .hourlyRate = *Decimal::fromString(u"82.50"_s),
                .task = orphan}),
            entry({.startedAt = at(16, 16), .endedAt = at(16, 17), .billingStatusRaw = u"someday"_s}),
        };
        const QList<QStringList> rows = readWithPython(writeCsv(entries, now));
        const QList<QStringList> expected {
            {u"Date"_s, u"Client"_s, u"Project"_s, u"Task"_s, u"Start"_s, u"End"_s, u"Duration (hrs)"_s,
                u"Note"_s, u"Billable"_s, u"Rate"_s, u"Revenue"_s, u"Billing Status"_s},
            {u"2026-03-16"_s, u"Acme, \"Big\" Inc"_s, u"Site"_s, u"Design"_s, u"2026-03-16T09:00:00"_s,
                u"2026-03-16T10:30:00"_s, u"1.50"_s, u"Wireframes, v2"_s, u"Yes"_s, u"80"_s, u"120.00"_s,
                u"Invoiced"_s},
            // Running: no end, its length and revenue up to the moment of export.
            {u"2026-03-17"_s, u"Acme, \"Big\" Inc"_s, u"Site"_s, u"Design"_s, u"2026-03-17T11:30:00"_s,
                QString(), u"0.50"_s, u"Said \"hi\"\nthen left\rback"_s, u"Yes"_s, u"80"_s, u"40.00"_s,
                u"Unbilled"_s},
            // A project without a client; not billable, so no revenue although there is no rate either.
            {u"2026-03-16"_s, QString(), u"Internal"_s, u"Upkeep"_s, u"2026-03-16T13:00:00"_s,
                u"2026-03-16T14:00:00"_s, u"1.00"_s, QString(), u"No"_s, QString(), u"0.00"_s, u"Paid"_s},
            // A task without a project; the entry's own rate, trailing zero dropped.
            {u"2026-03-16"_s, QString(), QString(), u"Inbox"_s, u"2026-03-16T15:00:00"_s,
                u"2026-03-16T15:45:00"_s, u"0.75"_s, u"  spaced  "_s, u"Yes"_s, u"82.5"_s, u"61.88"_s,
                u"Non-Billable"_s},
            // No task at all; an unknown status reads as unbilled.
            {u"2026-03-16"_s, QString(), QString(), QString(), u"2026-03-16T16:00:00"_s,
                u"2026-03-16T17:00:00"_s, u"1.00"_s, QString(), u"Yes"_s, QString(), u"0.00"_s,
                u"Unbilled"_s},
        };
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], expected[i]);
    }

    void cellsThatWouldRunAsFormulasStayText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("equals") << u"=HYPERLINK(\"x\")"_s << u"'=HYPERLINK(\"x\")"_s;
        QTest::newRow("plus") << u"+1+2"_s << u"'+1+2"_s;
        QTest::newRow("minus") << u"-2"_s << u"'-2"_s;
        QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("tab") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("carriage return") << u"\rx"_s << u"'\rx"_s;
        QTest::newRow("inside is fine") << u"a=b-c"_s << u"a=b-c"_s;
    }
    void cellsThatWouldRunAsFormulasStayText()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        Client *client = context().insert(Client::make({.name = value}));
        Project *project = context().insert(Project::make({.name = value, .client = client}));
        TaskItem *task = context().insert(TaskItem::make({.name = value, .project = project}));
        context().save(u"guarded"_s);
        TimeEntry *made = entry({.startedAt = at(16, 9), .endedAt = at(16, 10), .note = value, .task = task});
        const QList<QStringList> rows = readWithPython(writeCsv({made}, at(17, 12)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].size(), 12);
        for (int column : {1, 2, 3, 7})
            QCOMPARE(rows[1][column], readBack);
    }

    void anEmptyListIsTheHeaderAlone()
    {
        const QString csv = ReportExporter::buildCSV({}, *m_settings, at(17, 12), csvZone);
        QCOMPARE(csv,
            u"Date,Client,Project,Task,Start,End,Duration (hrs),Note,Billable,Rate,Revenue,Billing Status"_s);
    }

    void fileNamesReplaceSeparators_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("week") << u"Week 12"_s << u"Velto-Report-Week-12.csv"_s << u"Week-12.pdf"_s;
        QTest::newRow("slash, colon and spaces")
            << u"3/16/2026: Mar 16"_s << u"Velto-Report-3-16-2026--Mar-16.csv"_s
            << u"3-16-2026--Mar-16.pdf"_s;
        QTest::newRow("letters stay") << u"Ärger_Q1"_s << u"Velto-Report-Ärger_Q1.csv"_s << u"Ärger_Q1.pdf"_s;
    }
    void fileNamesReplaceSeparators()
    {
        QFETCH(QString, label);
        QFETCH(QString, csv);
        QFETCH(QString, pdf);
        QCOMPARE(ReportExporter::csvFileName(label), csv);
        QCOMPARE(ReportExporter::pdfFileName(label), pdf);
    }

    void savingAsksThenWritesWhole()
    {
        TimeEntry *made = entry({.startedAt = at(16, 9), .endedAt = at(16, 10), .task = m_design});
        const QString path = m_dir.filePath(u"saved.csv"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export that is longer than the new one, to see it replaced whole\n");
        old.close();

        ScriptedSavePanel cancelled;
        ReportExporter::saveCSVReport({made}, u"Week 12"_s, *m_settings, cancelled);
        QCOMPARE(cancelled.requests.size(), 1);
        QCOMPARE(cancelled.requests[0].title, u"Export CSV Report"_s);
        QCOMPARE(cancelled.requests[0].suggestedName, u"Velto-Report-Week-12.csv"_s);
        QVERIFY(cancelled.failures.isEmpty());
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QVERIFY(unchanged.readAll().startsWith("an older export"));
        unchanged.close();

        ScriptedSavePanel chosen;
        chosen.answer = QUrl::fromLocalFile(path);
        ReportExporter::saveCSVReport({made}, u"Week 12"_s, *m_settings, chosen);
        QVERIFY(chosen.failures.isEmpty());
        const QList<QStringList> rows = readWithPython(path);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][3], u"Design"_s);
    }

    void aFailedWriteSaysSo()
    {
        // Root writes into read-only folders, so under root the folder is one that cannot exist.
        const QString folder = m_dir.filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString target
            = geteuid() == 0 ? m_dir.filePath(u"saved.csv/inside/report.csv"_s) : folder + u"/report.csv"_s;
        if (geteuid() == 0) {
            QFile blocker(m_dir.filePath(u"saved.csv"_s));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        ScriptedSavePanel panel;
        panel.answer = QUrl::fromLocalFile(target);
        ReportExporter::saveCSVReport({}, u"Week 12"_s, *m_settings, panel);
        QCOMPARE(panel.failures.size(), 1);
        QVERIFY2(panel.failures[0].contains(u"report.csv"_s), qPrintable(panel.failures[0]));
        QVERIFY(!QFile::exists(target));
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(ReportCsvTest)
#include "tst_reportcsv.moc"
