// Reading a report: parsing a 1 MB report (200 sections, a 5 000-row appendix) against splitting it
// into lines; the time breakdown of 50 000 entries against a bare loop summing their durations;
// and that report with those entries to its first frame offscreen. Budgets: 30 ms, 50 ms, 500 ms.
#include "ai/report/AIReportVisualization.h"
#include "ai/report/ReportDocument.h"
#include "ai/views/report/AIReportContentModel.h"
#include "kit/controls/AppAccentSetting.h"
#include "models/AIReport.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/ReportYearStore.h"
#include "support/TableRow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 7;
constexpr int entryCount = 50000;

QString megabyteReport()
{
    QString text;
    for (int s = 0; s < 200; ++s) {
        text += u"## Section %1\nThe lead paragraph of section %1 with **bold** words.\n"_s.arg(s);
        text += u"### Project %1 > Website\n- Risk: scope creep in week %1\n- Consider a review\n"_s.arg(s);
        text += u"**Hours:** %1.5\n> A quote from the week.\n1. First step\n2. Second step\n"_s.arg(s);
        for (int p = 0; p < 8; ++p)
            text += u"Paragraph %1 of the section, long enough to wrap across a line on screen or more.\n"_s
                        .arg(p);
    }
    text
        += u"## Individual Time Entries\n| Date | Client > Project > Task | Hours | Billable | Notes |\n|---|---|---|---|---|\n"_s;
    for (int row = 0; text.size() < 1000000 || row < 5000; ++row)
        text += u"| 2025-03-%1 | Client %2 > Project > Task %3 | 1.5 | Yes | Worked on item %3 |\n"_s
                    .arg(1 + row % 28, 2, 10, QChar(u'0'))
                    .arg(row % 12)
                    .arg(row);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    bool withinBudget = true;

    // Parsing against splitting into lines.
    const QString text = megabyteReport();
    std::vector<double> parseMs, splitMs;
    qsizetype sink = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        sink += text.split(u'\n').size();
        splitMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        sink += ReportDocumentParser::parse(text).sections.size();
        parseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double parse = median(parseMs);
    printTableRow("parse a 1 MB report (200 sections, 5 000-row appendix)", figure(parse, 1, "ms"),
        figure(median(splitMs), 1, "ms"), times(parse / median(splitMs)), "30 ms");
    withinBudget &= parse < 30;

    // The time breakdown against a bare loop over the same entries.
    ReportYearStore year = ReportYearStore::make(20, entryCount, 630);
    ModelContext &context = year.context();
    const QUuid workspace = year.workspace;
    const QDateTime yearStart = year.yearStart;
    const QList<TimeEntry *> &entries = year.entries;
    AIReport *report = context.insert(AIReport::make({.workspaceId = workspace,
        .reportType = u"workspace"_s,
        .title = u"A year of work"_s,
        .content = text,
        .summary = u"The whole year."_s,
        .dateStart = yearStart,
        .dateEnd = yearStart.addDays(364),
        .modelUsed = u"openai/gpt-4o"_s}));
    std::vector<double> buildMs, loopMs;
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const TimeEntry *entry : std::as_const(entries))
            total += entry->effectiveDuration();
        loopMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        total += AIReportVisualizationBuilder::build(*report, entries).totalHours;
        buildMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double build = median(buildMs);
    printTableRow("time breakdown of 50 000 entries", figure(build, 1, "ms"), figure(median(loopMs), 1, "ms"),
        times(build / median(loopMs)), "50 ms");
    withinBudget &= build < 50;

    // That report with those entries to its first frame.
    AIReport *small = context.insert(AIReport::make({.workspaceId = workspace,
        .title = u"Small"_s,
        .content = u"## One\nText"_s,
        .dateStart = yearStart,
        .dateEnd = yearStart.addDays(364)}));
    QTemporaryDir settingsDir;
    Settings settings(settingsDir.filePath(u"settings.ini"_s));
    std::vector<double> frameMs, modelMs, createMs;
    for (int round = 0; round < (qEnvironmentVariableIsSet("VELTO_BENCH_SPLIT") ? 4 : 5); ++round) {
        QElapsedTimer timer;
        timer.start();
        const bool split = qEnvironmentVariableIsSet("VELTO_BENCH_SPLIT");
        // With VELTO_BENCH_SPLIT: a short report without and with the entries, then the long one
        // without them, then both.
        AIReportContentModel model(
            split && round < 2 ? small : report, split && round % 2 == 0 ? QList<TimeEntry *>() : entries);
        modelMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        QQuickView view;
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        AppAccentSetting::attach(view.engine(), &settings);
        // As in the application, whose window hands its engine this controller.
        view.engine()->setIncubationController(view.incubationController());
        QQmlComponent component(view.engine());
        component.setData(
            "import Velto.AIReport\nAIReportContentView { }\n", QUrl(u"file:///bench/View.qml"_s));
        auto *root = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"model"_s, QVariant::fromValue(&model)}}));
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        createMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setContent(QUrl(), nullptr, root);
        view.resize(1000, 760);
        bool swapped = false;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&swapped] { swapped = true; });
        view.show();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("VELTO_BENCH_SPLIT"))
            std::printf("round %d: %.0f ms\n", round, frameMs.back());
    }
    const double frame = median(frameMs);
    printTableRow(
        "1 MB report and 50 000 entries to the first frame", figure(frame, 0, "ms"), "", "", "500 ms");
    std::printf(
        "of which the view model (parse, text, time breakdown): %.0f ms; with the view made: %.0f ms\n",
        median(modelMs), median(createMs));
    withinBudget &= frame < 500;
    std::printf("(%lld, %.0f)\n", qlonglong(sink), total);
    return withinBudget ? 0 : 1;
}
