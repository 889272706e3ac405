// A report's PDF: a report with a 2 000-row appendix and 20 000 entries exported to a file, against
// drawing the same texts bare with QPainter into a QPdfWriter. Budget: 1.5 s.
#include "ai/report/AIReportExporter.h"
#include "ai/report/export/AIReportExportSnapshot.h"
#include "ai/report/export/AIReportPdfDocument.h"
#include "ai/report/export/ReportPageSurface.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/ReportYearStore.h"
#include "support/TableRow.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 5;

QString reportWithAppendix()
{
    QString text;
    for (int s = 0; s < 20; ++s) {
        text += u"## Section %1\nThe lead paragraph of section %1 with **bold** words and `code`.\n"_s.arg(s);
        text += u"- Risk: scope creep in week %1\n> A quote from the week.\n"_s.arg(s);
    }
    text += u"## Individual Time Entries\n| Date | Client > Project > Task | Hours | Billable | Notes |\n"
            u"|---|---|---|---|---|\n"_s;
    for (int row = 0; row < 2000; ++row) {
        text += u"| 2025-%1-%2 | Client %3 > Project > Task %4 | 1.5 | Yes | Worked on item %4 |\n"_s
                    .arg(1 + row % 12, 2, 10, QChar(u'0'))
                    .arg(1 + row % 28, 2, 10, QChar(u'0'))
                    .arg(row % 12)
                    .arg(row);
    }
    return text;
}

/// The texts the export draws, one per call, and how many pages they fill.
class TextCollectingSurface final : public ReportPageSurface {
public:
    struct Placed {
        QString text;
        QFont font;
        QPointF at;
        int page;
    };
    QList<Placed> texts;
    int page = 0;
    void newPage() override { ++page; }
    void fillRect(const QRectF &, const QColor &) override { }
    void fillRoundedRect(const QRectF &, qreal, const QColor &) override { }
    void strokeRoundedRect(const QRectF &, qreal, const QColor &, qreal) override { }
    void strokeLine(qreal, qreal, qreal, const QColor &, qreal) override { }
    void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &) override
    {
        texts.append({text, font, QPointF(x, 792 - top), page});
    }
    bool drawProductMark(const QRectF &) override { return false; }
    void clipToRoundedRect(const QRectF &, qreal) override { }
    void resetClip() override { }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);

    ReportYearStore year = ReportYearStore::make(12, 20000, 1500);
    ModelContext &context = year.context();
    const QUuid workspace = year.workspace;
    const QDateTime yearStart = year.yearStart;
    const QList<TimeEntry *> &entries = year.entries;
    AIReport *report = context.insert(AIReport::make({.workspaceId = workspace,
        .reportType = u"workspace"_s,
        .title = u"A year of work"_s,
        .content = reportWithAppendix(),
        .summary = u"The whole year, with **every** entry."_s,
        .dateStart = yearStart,
        .dateEnd = yearStart.addDays(364),
        .modelUsed = u"openai/gpt-4o"_s,
        .templateVersion = 2}));

    // The same texts, placed where the export places them, drawn bare.
    TextCollectingSurface collected;
    AIReportPdfDocument::draw(AIReportExportSnapshot::of(*report, entries), collected);

    QTemporaryDir dir;
    std::vector<double> exportMs, bareMs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
            writer.setResolution(72);
            QPainter painter(&writer);
            int page = 0;
            for (const TextCollectingSurface::Placed &placed : std::as_const(collected.texts)) {
                while (placed.page > page) {
                    writer.newPage();
                    ++page;
                }
                painter.setFont(placed.font);
                painter.drawText(placed.at, placed.text);
            }
        }
        QFile bare(dir.filePath(u"bare.pdf"_s));
        bare.open(QIODevice::WriteOnly);
        bare.write(bytes);
        bare.close();
        bareMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        if (!AIReportExporter::exportPDF(*report, entries, dir.filePath(u"report.pdf"_s))) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        exportMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double exported = median(exportMs);
    const double bare = median(bareMs);
    printTableRow(
        "report PDF: 2 000-row appendix, 20 000 entries (" + std::to_string(collected.page + 1) + " pages)",
        figure(exported, 0, "ms"), figure(bare, 0, "ms"), times(exported / bare), "1.5 s");
    return exported < 1500 ? 0 : 1;
}
