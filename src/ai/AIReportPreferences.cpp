#include "ai/AIReportPreferences.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace AIReportPreferences {

namespace {

struct DetailRow {
    AIReportDetailLevel level;
    QString raw;
    QString label;
    QString caption;
};

const std::array<DetailRow, 3> &detailRows()
{
    static const std::array<DetailRow, 3> rows {{
        {AIReportDetailLevel::Brief, u"brief"_s, u"Brief"_s,
            u"Quick overview with key metrics only. Lower cost."_s},
        {AIReportDetailLevel::Standard, u"standard"_s, u"Standard"_s,
            u"Balanced analysis with insights and recommendations."_s},
        {AIReportDetailLevel::Detailed, u"detailed"_s, u"Detailed"_s,
            u"Comprehensive deep-dive with extensive analysis. Higher cost."_s},
    }};
    return rows;
}

const std::array<std::pair<QString, QString>, 2> &exportRows()
{
    static const std::array<std::pair<QString, QString>, 2> rows {
        {{u"pdf"_s, u"PDF"_s}, {u"markdown"_s, u"Markdown"_s}}};
    return rows;
}

const std::array<std::pair<QString, QString>, 4> &scheduleRows()
{
    static const std::array<std::pair<QString, QString>, 4> rows {{{u"none"_s, u"None"_s},
        {u"daily"_s, u"Daily"_s}, {u"weekly"_s, u"Weekly"_s}, {u"monthly"_s, u"Monthly"_s}}};
    return rows;
}

} // namespace

QList<AIReportDetailLevel> allDetailLevels()
{
    return {AIReportDetailLevel::Brief, AIReportDetailLevel::Standard, AIReportDetailLevel::Detailed};
}

QList<AIReportExportPreference> allExportPreferences()
{
    return {AIReportExportPreference::Pdf, AIReportExportPreference::Markdown};
}

QList<AIAutoReportSchedule> allAutoReportSchedules()
{
    return {AIAutoReportSchedule::None, AIAutoReportSchedule::Daily, AIAutoReportSchedule::Weekly,
        AIAutoReportSchedule::Monthly};
}

QString rawValue(AIReportDetailLevel level)
{
    return detailRows().at(std::size_t(level)).raw;
}

QString rawValue(AIReportExportPreference preference)
{
    return exportRows().at(std::size_t(preference)).first;
}

QString rawValue(AIAutoReportSchedule schedule)
{
    return scheduleRows().at(std::size_t(schedule)).first;
}

QString label(AIReportDetailLevel level)
{
    return detailRows().at(std::size_t(level)).label;
}

QString label(AIReportExportPreference preference)
{
    return exportRows().at(std::size_t(preference)).second;
}

QString label(AIAutoReportSchedule schedule)
{
    return scheduleRows().at(std::size_t(schedule)).second;
}

QString caption(AIReportDetailLevel level)
{
    return detailRows().at(std::size_t(level)).caption;
}

std::optional<AIReportDetailLevel> detailLevelFromRaw(QStringView raw)
{
    for (const DetailRow &row : detailRows()) {
        if (row.raw == raw)
            return row.level;
    }
    return std::nullopt;
}

std::optional<AIReportExportPreference> exportPreferenceFromRaw(QStringView raw)
{
    for (std::size_t i = 0; i < exportRows().size(); ++i) {
        if (exportRows().at(i).first == raw)
            return AIReportExportPreference(i);
    }
    return std::nullopt;
}

std::optional<AIAutoReportSchedule> autoReportScheduleFromRaw(QStringView raw)
{
    for (std::size_t i = 0; i < scheduleRows().size(); ++i) {
        if (scheduleRows().at(i).first == raw)
            return AIAutoReportSchedule(i);
    }
    return std::nullopt;
}

AIReportExportPreference exportFormatFromStored(const std::optional<QString> &stored)
{
    return stored && *stored == u"markdown"_s ? AIReportExportPreference::Markdown
                                              : AIReportExportPreference::Pdf;
}

} // namespace AIReportPreferences
