// The reports screen's search: 1 000 reports of 20 KB filtered per keystroke (the lower-cased texts
// kept per report), against lower-casing the same texts once. Budget: 16 ms a keystroke.
#include "ai/views/screen/ReportListFilter.h"
#include "models/AIReport.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "support/Median.h"
#include "support/TableRow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    auto store = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
    ModelContext &context = store->mainContext();
    const QUuid workspace = QUuid::createUuid();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QString body;
    while (body.size() < 20000)
        body += u"Worked on the Website for Acme: design review, fixes and a Deploy. "_s;
    for (int i = 0; i < 1000; ++i) {
        context.insert(AIReport::make({.workspaceId = workspace,
            .reportType = i % 3 == 0 ? u"workspace"_s : u"user"_s,
            .title = u"Weekly review %1"_s.arg(i),
            .content = u"# Week %1\n\n"_s.arg(i) + body,
            .summary = u"Summary of week %1"_s.arg(i),
            .createdAt = start.addSecs(-3600 * i)}));
    }
    context.save(u"bench"_s);
    const std::vector<AIReport *> reports = context.fetch<AIReport>(
        {{}, {SortDescriptor<AIReport>::by(&AIReport::createdAt, SortOrder::Reverse)}, std::nullopt, 0});

    ReportListFilter::SearchTexts texts;
    ReportListFilter::Criteria criteria;
    criteria.workspaceId = workspace;
    // The first pass fills the per-report texts, as the first keystroke does.
    criteria.searchText = u"w"_s;
    ReportListFilter::filtered(reports, criteria, start, QTimeZone::utc(), &texts);
    const QString typed = u"weekly review 99"_s;
    std::vector<double> keystrokeMs;
    for (int round = 0; round < 5; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            criteria.searchText = typed.left(length);
            QElapsedTimer timer;
            timer.start();
            const auto shown = ReportListFilter::filtered(reports, criteria, start, QTimeZone::utc(), &texts);
            keystrokeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (shown.empty() && length < 4)
                return 1;
        }
    }
    std::vector<double> bareMs;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        qsizetype total = 0;
        for (const AIReport *report : reports)
            total += report->title().toLower().size() + report->summary()->toLower().size()
                + report->content().toLower().size();
        bareMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (total == 0)
            return 1;
    }
    const double keystroke = median(keystrokeMs);
    const double bare = median(bareMs);
    printTableRow("reports search, 1 000 reports of 20 KB, per keystroke", figure(keystroke, 2, "ms"),
        figure(bare, 2, "ms") + " (lower-casing every text once)", times(keystroke / bare, 2), "under 16 ms");
    return keystroke < 16 ? 0 : 1;
}
