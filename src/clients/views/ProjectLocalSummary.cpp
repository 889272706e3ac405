#include "clients/views/ProjectLocalSummary.h"

#include "models/CNumberFormat.h"
#include "models/TaskItem.h"

using namespace Qt::StringLiterals;

QString ProjectLocalSummary::text() const
{
    if (estimatedHours <= 0)
        return u"No project estimate has been saved yet. Create or import an estimate to unlock budget burn, "
               u"task variance, and derailment analysis."_s;
    QStringList sentences;
    const double burn = loggedHours / estimatedHours;
    const QString percent = CNumberFormat::fixed(burn * 100.0, 0);
    if (burn > 1)
        sentences << u"Project is over estimate at "_s + percent
                + u"% of planned hours. Immediate scope review recommended."_s;
    else if (burn > 0.85)
        sentences << u"Project is in watch state at "_s + percent
                + u"% of planned hours. Remaining scope should be reviewed before more work starts."_s;
    else
        sentences << u"Project is currently tracking within estimate at "_s + percent + u"% burn."_s;

    if (data) {
        QStringList overruns;
        for (const ProjectStageRow &row : data->stageRows) {
            if (row.estimated > 0 && row.actual > row.estimated)
                overruns << row.budget.categoryName + u" (+"_s
                        + CNumberFormat::hours(row.actual - row.estimated) + u")"_s;
        }
        if (!overruns.isEmpty())
            sentences << u"Overrun categories: "_s + overruns.mid(0, 3).join(u", "_s) + u"."_s;
        QStringList unmapped;
        for (size_t index = 0; index < data->unmappedTrackedTasks.size() && index < 3; ++index)
            unmapped << data->unmappedTrackedTasks[index]->name();
        if (!unmapped.isEmpty())
            sentences << u"Tracked work without category evidence: "_s + unmapped.join(u", "_s) + u"."_s;
    }
    if (nextMilestone) {
        const double remaining = std::max(0.0, nextMilestone->dueHours - loggedHours);
        sentences << u"Next milestone \""_s + nextMilestone->title + u"\" is due "_s + nextMilestone->dateText
                + u"; "_s + CNumberFormat::hours(remaining) + u" remain against "_s
                + CNumberFormat::hours(nextMilestone->dueHours) + u" due."_s;
    }
    if (workloadDays >= 3)
        sentences << u"Recent activity spans "_s + QString::number(workloadDays)
                + u" tracked days; use the time chart to spot spikes before they become overruns."_s;
    return sentences.join(u' ');
}
