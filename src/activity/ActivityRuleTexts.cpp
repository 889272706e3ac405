#include "activity/ActivityRuleTexts.h"

#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ActivityRuleTexts {

QString ruleTitle(const ActivityRule &rule, const std::optional<QString> &appDisplayName)
{
    const std::optional<ActivityRuleMatchKind> kind = activityRuleMatchKindFromRaw(rule.matchKindRaw());
    if (kind == ActivityRuleMatchKind::Domain)
        return u"Domain: "_s + rule.pattern();
    if (kind == ActivityRuleMatchKind::BundleIdentifier)
        return u"App: "_s + appDisplayName.value_or(rule.pattern());
    return u"Title contains: "_s + rule.pattern();
}

QString ruleDetail(const ActivityRule &rule)
{
    if (rule.isGlobalIgnore())
        return u"Ignored globally"_s;
    if (const ActivityCategory *category = rule.category())
        return u"Category: "_s + category->name();
    if (const std::optional<ActivityWorkType> type = rule.learnedWorkType())
        return u"Category: "_s + title(*type);
    return u"No category assigned"_s;
}

QString ruleFallbackIcon(const ActivityRule &rule)
{
    return rule.matchKindRaw() == rawValue(ActivityRuleMatchKind::Domain) ? u"globe-hemisphere-west"_s
                                                                          : u"text-aa"_s;
}

QString durationText(double seconds)
{
    const qint64 minutes = std::isfinite(seconds) ? qint64(seconds / 60.0) : 0;
    return QString::number(std::max<qint64>(minutes, 1)) + u'm';
}

std::optional<int> confidencePercent(double confidence)
{
    if (!std::isfinite(confidence))
        return std::nullopt;
    // Halves away from zero: 0.125 gives 13; 0.145 is stored just below the half and gives 14.
    return int(std::round(confidence * 100.0));
}

QString categoryLine(const ActivitySession &session)
{
    const std::optional<int> percent = confidencePercent(session.workTypeConfidence());
    return session.categoryDisplayName() + u" · "_s + (percent ? QString::number(*percent) + u'%' : u"–"_s);
}

std::optional<QUuid> initialCategoryId(
    const ActivitySession &session, const std::vector<ActivityCategory *> &categories)
{
    if (const ActivityCategory *own = session.category())
        return own->id();
    const QString key = rawValue(activityWorkTypeOrOther(session.workTypeRaw()));
    for (const ActivityCategory *category : categories) {
        if (category->systemKeyRaw() == key)
            return category->id();
    }
    if (!categories.empty())
        return categories.front()->id();
    return std::nullopt;
}

QString normalizedPattern(const QString &pattern)
{
    return pattern.trimmed().toLower();
}

ActivityWorkType learnedWorkType(const ActivityCategory &category)
{
    return category.workType().value_or(ActivityWorkType::Other);
}

} // namespace ActivityRuleTexts
