#include "ai/AIReportLinks.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct LinkParts {
    QString scheme;
    QString host;
    QString path;
    QList<std::pair<QString, QString>> query;
};

LinkParts splitLink(const QString &text)
{
    LinkParts parts;
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return parts;
    parts.scheme = text.left(colon);
    QString rest = text.mid(colon + 1);
    if (const qsizetype fragment = rest.indexOf(u'#'); fragment >= 0)
        rest.truncate(fragment);
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        for (QStringView item : QStringView(rest).mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(u'=');
            const QStringView key = equals < 0 ? item : item.left(equals);
            const QStringView value = equals < 0 ? QStringView() : item.mid(equals + 1);
            parts.query.append(
                {QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
        }
        rest.truncate(question);
    }
    if (!rest.startsWith(u"//"_s))
        return parts;
    rest.remove(0, 2);
    const qsizetype slash = rest.indexOf(u'/');
    parts.host = slash >= 0 ? rest.left(slash) : rest;
    parts.path = slash >= 0 ? rest.mid(slash) : QString();
    while (parts.path.endsWith(u'/'))
        parts.path.chop(1);
    return parts;
}

AIReportLink refused(const QString &why)
{
    AIReportLink link;
    link.kind = AIReportLink::Kind::Refused;
    link.refusal = why;
    return link;
}

std::optional<bool> switchValue(const QString &value)
{
    if (value == u"1"_s)
        return true;
    if (value == u"0"_s)
        return false;
    return std::nullopt;
}

AIReportLink generateLink(const LinkParts &parts)
{
    AIReportLink link;
    link.kind = AIReportLink::Kind::GenerateReport;
    for (const auto &[key, value] : parts.query) {
        if (key == u"type"_s) {
            const std::optional<AIReportTypeAppEnum> type = AIReportIntentValues::reportTypeFromRaw(value);
            if (!type)
                return refused(u"unknown type"_s);
            link.intent.reportType = *type;
        } else if (key == u"range"_s) {
            const std::optional<DateRangeAppEnum> range = AIReportIntentValues::dateRangeFromRaw(value);
            if (!range)
                return refused(u"unknown range"_s);
            link.intent.dateRange = *range;
        } else if (key == u"deep"_s || key == u"privacy"_s) {
            const std::optional<bool> on = switchValue(value);
            if (!on)
                return refused(u"%1 is neither 0 nor 1"_s.arg(key));
            (key == u"deep"_s ? link.intent.deepAnalysis : link.intent.privacyMode) = *on;
        }
    }
    return link;
}

} // namespace

AIReportLink AIReportLink::parse(const QString &urlText)
{
    const LinkParts parts = splitLink(urlText);
    if (parts.scheme != u"velto"_s || (parts.host != u"reports"_s && parts.host != u"services"_s))
        return {};
    if (parts.host == u"services"_s) {
        AIReportLink link;
        if (parts.path == u"/summarize"_s)
            link.kind = Kind::SummarizeSelection;
        else if (parts.path == u"/generate-report"_s)
            link.kind = Kind::GenerateFromSelection;
        else
            return refused(u"unknown service"_s);
        return link;
    }
    AIReportLink link;
    if (parts.path.isEmpty()) {
        link.kind = Kind::ViewReports;
    } else if (parts.path == u"/generate"_s) {
        return generateLink(parts);
    } else if (parts.path == u"/new"_s) {
        link.kind = Kind::NewReportActivity;
    } else if (parts.path == u"/view"_s) {
        link.kind = Kind::ViewReportActivity;
        for (const auto &[key, value] : parts.query) {
            if (key == u"reportId"_s)
                link.activityUserInfo.insert(key, value);
        }
    } else {
        return refused(u"unknown path"_s);
    }
    return link;
}
