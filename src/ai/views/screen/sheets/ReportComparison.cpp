#include "ai/views/screen/sheets/ReportComparison.h"

#include "ai/report/AIReportExporter.h"
#include "models/AIReport.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace ReportComparison {

namespace {

QDate comparisonDay(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).date();
}

QString comparisonTitlePart(QString title)
{
    return title.replace(u'/', u'-').replace(u':', u'-');
}

/// `text` cut after `limit` user-perceived characters, never inside one.
QString cutToGraphemes(QString text, int limit)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int kept = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++kept == limit) {
            text.truncate(graphemes.position());
            break;
        }
    }
    return text;
}

} // namespace

bool areEquivalent(const AIReport &a, const AIReport &b, const QTimeZone &zone)
{
    return comparisonDay(a.dateStart(), zone) == comparisonDay(b.dateStart(), zone)
        && comparisonDay(a.dateEnd(), zone) == comparisonDay(b.dateEnd(), zone)
        && a.reportType() == b.reportType() && a.clientId() == b.clientId() && a.projectId() == b.projectId()
        && a.templateVersion() == b.templateVersion();
}

QString layoutName(int templateVersion)
{
    switch (templateVersion) {
    case 3:
        return u"Project Execution"_s;
    case 2:
        return u"Client Deep Dive"_s;
    default:
        return u"Full Portfolio"_s;
    }
}

QString scopeText(const std::optional<QString> &clientName, const std::optional<QString> &projectName)
{
    if (clientName && projectName)
        return *clientName + u" / "_s + *projectName;
    if (clientName)
        return *clientName;
    if (projectName)
        return *projectName;
    return u"All clients and projects"_s;
}

QString contentHeading(const AIReport &report)
{
    return AIReportExporter::typeWord(report) + u" \u00B7 "_s + report.formattedDateRange();
}

QString storyText(const AIReport &report)
{
    if (report.summary()) {
        const QString summary = report.summary()->trimmed();
        if (!summary.isEmpty())
            return summary;
    }
    static const QRegularExpression lineBreaks(u"[\\n\\r\\x{2028}\\x{2029}\\x0B\\x0C\\x85]"_s);
    for (const QString &piece : report.displayContent().split(lineBreaks)) {
        const QString line = piece.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'|') || line.startsWith(u"```"_s))
            continue;
        return line;
    }
    return u"No narrative summary is available for this report."_s;
}

QString document(const AIReport &left, const AIReport &right)
{
    return AIReportExporter::exportMarkdown(left) + u"\n\n---\n\n## Comparison\n\n"_s
        + AIReportExporter::exportMarkdown(right);
}

QString fileName(const AIReport &left, const AIReport &right)
{
    const QString base = u"comparison_"_s + comparisonTitlePart(left.title()) + u"_vs_"_s
        + comparisonTitlePart(right.title());
    return cutToGraphemes(base, 180) + u".md"_s;
}

} // namespace ReportComparison
