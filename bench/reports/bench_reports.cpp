// The report exports and the report sheet's count at their sizes, each beside the bare work it
// cannot avoid: joining the same texts, drawing the same texts, looping over the same entries.
#include "ai/views/sheet/ReportSheetRules.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/pdf/PdfCanvas.h"
#include "platform/pdf/PdfFonts.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/ReportExporter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid benchWorkspace = QUuid::createUuid();
const QUuid benchUser = QUuid::createUuid();

struct BenchStore {
    QTemporaryDir dir;
    Settings settings {dir.filePath(u"settings.ini"_s)};
    std::unique_ptr<ModelContainer> store = ModelContainer::open(
        StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry>());
    std::vector<TimeEntry *> entries;

    explicit BenchStore(int count)
    {
        ModelContext &context = store->mainContext();
        Client *client = context.insert(Client::make({.name = u"Acme, Inc"_s}));
        std::vector<TaskItem *> tasks;
        for (int p = 0; p < 20; ++p) {
            Project *project = context.insert(Project::make({.workspaceId = benchWorkspace,
                .name = u"Project %1"_s.arg(p),
                .defaultRate = Decimal(90),
                .client = client}));
            for (int t = 0; t < 10; ++t)
                tasks.push_back(
                    context.insert(TaskItem::make({.name = u"Task %1"_s.arg(t), .project = project})));
        }
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < count; ++i) {
            const QDateTime at = start.addSecs(qint64(i) * 300);
            entries.push_back(context.insert(TimeEntry::make({.startedAt = at,
                .endedAt = at.addSecs(280),
                .note = i % 7 == 0 ? u"Call, \"quick\""_s : u"Worked on it"_s,
                .task = tasks[size_t(i) % tasks.size()],
                .userId = benchUser,
                .workspaceId = benchWorkspace})));
        }
        context.save(u"bench"_s);
    }
};

void csvOfFiftyThousandEntries(benchmark::State &state)
{
    BenchStore bench(50000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReportExporter::buildCSV(bench.entries, bench.settings, now, QTimeZone::utc()).size());
}

void bareJoinOfTheSameTexts(benchmark::State &state)
{
    BenchStore bench(50000);
    const QLocale posix = QLocale::c();
    for (auto _ : state) {
        QStringList lines;
        lines.reserve(qsizetype(bench.entries.size()));
        for (const TimeEntry *entry : bench.entries) {
            const TaskItem *task = entry->task();
            const Project *project = task->project();
            const QDateTime started = entry->startedAt().toUTC();
            lines.append(QStringList {posix.toString(started, u"yyyy-MM-dd"_s), project->client()->name(),
                project->name(), task->name(), posix.toString(started, u"yyyy-MM-dd'T'HH:mm:ss"_s),
                posix.toString(entry->endedAt()->toUTC(), u"yyyy-MM-dd'T'HH:mm:ss"_s),
                QString::asprintf("%.2f", entry->effectiveDuration() / 3600), entry->note()}
                             .join(u','));
        }
        benchmark::DoNotOptimize(lines.join(u'\n').size());
    }
}

PdfTimeReport twoThousandRows()
{
    PdfTimeReport report;
    report.periodLabel = u"2026"_s;
    for (int i = 0; i < 2000; ++i) {
        report.breakdownRows.push_back({QUuid::createUuid(), u"Client %1"_s.arg(i % 40), u"Task %1"_s.arg(i),
            u"Project %1"_s.arg(i % 90), u"#3366CC"_s, 1.5 + i % 5, 1.0, Decimal(120), 2, 1, 0});
        report.chartPoints.push_back({QString::number(i),
            QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 0)), {}, {}, {}, u"#3366CC"_s, 1.0});
    }
    return report;
}

void pdfOfTwoThousandRows(benchmark::State &state)
{
    const PdfTimeReport report = twoThousandRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportExporter::renderPDFReport(report).size());
}

void bareDrawingOfTheSameTexts(benchmark::State &state)
{
    const PdfTimeReport report = twoThousandRows();
    const QFont font = PdfFonts::font(PdfFonts::Face::Sans, 9);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PdfCanvas canvas(&buffer);
        qreal y = 700;
        for (const BillingBreakdownRow &row : report.breakdownRows) {
            if (y < 120) {
                canvas.newPage();
                y = 700;
            }
            canvas.drawText(row.taskName, 72, y, font, Qt::black);
            canvas.drawText(row.clientName + u" · "_s + row.projectName, 72, y - 12, font, Qt::black);
            canvas.drawText(QString::asprintf("%.2f", row.totalHours), 340, y, font, Qt::black);
            y -= 28;
        }
        canvas.finish();
        benchmark::DoNotOptimize(bytes.size());
    }
}

void sheetCountOverAHundredThousand(benchmark::State &state)
{
    BenchStore bench(100000);
    const ReportSheetSession session {true, benchUser, UserRole::Member, benchWorkspace};
    const auto span = ReportSheetRules::countedSpan({QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC),
                                                        QDateTime(QDate(2026, 3, 8), QTime(0, 0), Qt::UTC)},
        QTimeZone::utc());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportSheetRules::countEntries(bench.entries, span, session));
}

void bareLoopOverTheSameEntries(benchmark::State &state)
{
    BenchStore bench(100000);
    const qint64 from = QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 until = QDateTime(QDate(2026, 3, 9), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (auto _ : state) {
        qint64 count = 0;
        for (const TimeEntry *entry : bench.entries) {
            const qint64 started = entry->startedAt().toMSecsSinceEpoch();
            count += started >= from && started < until && entry->userId() == benchUser ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
    }
}

} // namespace

BENCHMARK(csvOfFiftyThousandEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(bareJoinOfTheSameTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(pdfOfTwoThousandRows)->Unit(benchmark::kMillisecond);
BENCHMARK(bareDrawingOfTheSameTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(sheetCountOverAHundredThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(bareLoopOverTheSameEntries)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
