#include "estimates/builder/EstimateBuilderSave.h"

#include "estimates/EstimateBudgets.h"
#include "estimates/EstimateCategoryOptions.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "platform/foundation/DateText.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace EstimateBuilderSave {

QString recipientDisplayName(const Input &input)
{
    const QString prospect = input.prospectName.trimmed();
    if (!prospect.isEmpty())
        return prospect;
    if (input.client)
        return input.client->name();
    return u"Prospective client"_s;
}

std::vector<ProjectEstimateMilestone> builtMilestones(const Input &input)
{
    const std::vector<ParsedEstimateLine> parsed = EstimateBuilderMath::parsedLines(input.lineDrafts);
    std::vector<QUuid> preceding;
    std::vector<ProjectEstimateMilestone> milestones;
    for (const EstimateLineDraft &draft : input.lineDrafts) {
        const bool parses = std::any_of(parsed.begin(), parsed.end(),
            [&](const ParsedEstimateLine &line) { return line.draft.id == draft.id; });
        if (parses)
            preceding.push_back(draft.id);
        if (draft.hasMilestone && !draft.milestoneTitle.trimmed().isEmpty()) {
            milestones.push_back({QUuid::createUuid(), draft.milestoneTitle.trimmed(), draft.milestoneDate,
                draft.id, preceding, std::nullopt});
        }
    }
    return milestones;
}

double hoursDue(const std::vector<ParsedEstimateLine> &lines, const std::vector<QUuid> &rowIds)
{
    double hours = 0;
    for (const ParsedEstimateLine &line : lines) {
        if (std::find(rowIds.begin(), rowIds.end(), line.draft.id) != rowIds.end())
            hours += line.hours;
    }
    return hours;
}

QString estimateTextBody(const Input &input)
{
    const std::vector<ParsedEstimateLine> parsed = EstimateBuilderMath::parsedLines(input.lineDrafts);
    const EstimateBuilderMath::Totals totals = EstimateBuilderMath::totals(parsed, input.contingencyText);
    const QString recipient = recipientDisplayName(input);
    QStringList lines;
    lines << u"Manual estimate: "_s
            + (input.estimateTitle.trimmed().isEmpty() ? u"Estimate for "_s + recipient
                                                       : input.estimateTitle);
    lines << u"Recipient: "_s + recipient;
    if (input.client)
        lines << u"Linked client: "_s + input.client->name();
    if (input.project)
        lines << u"Linked project: "_s + input.project->name();
    lines << u"Subtotal: "_s + input.moneyText(totals.labor);
    lines << u"Contingency: "_s + EstimateBuilderMath::plainText(totals.contingencyPercent) + u"% ("_s
            + input.moneyText(totals.contingencyAmount) + u")"_s;
    lines << u"Total estimate: "_s + EstimateBuilderMath::hoursText(totals.hours) + u" \u2014 "_s
            + input.moneyText(totals.total);
    const std::vector<ProjectEstimateMilestone> milestones = builtMilestones(input);
    if (!milestones.empty()) {
        lines << QString() << u"Milestones:"_s;
        for (const ProjectEstimateMilestone &milestone : milestones) {
            lines << u"- "_s + milestone.title + u": "_s
                    + DateText::date(milestone.targetDate.toLocalTime(), DateText::Style::Abbreviated)
                    + u", "_s
                    + EstimateBuilderMath::hoursText(hoursDue(parsed, milestone.precedingLineItemIds))
                    + u" due"_s;
        }
    }
    if (!input.scopeNotes.trimmed().isEmpty())
        lines << QString() << u"Scope notes:"_s << input.scopeNotes;
    return lines.join(u'\n');
}

std::shared_ptr<ProjectEstimate> buildEstimate(const Input &input)
{
    const std::vector<ParsedEstimateLine> parsed = EstimateBuilderMath::parsedLines(input.lineDrafts);
    const EstimateBuilderMath::Totals totals = EstimateBuilderMath::totals(parsed, input.contingencyText);
    ProjectEstimate::Values values;
    if (input.project)
        values.projectId = input.project->id();
    values.totalAmount = totals.total;
    values.currency = input.currency;
    values.createdAt = input.now;
    values.updatedAt = input.now;
    values.project = input.project;
    values.workspaceId
        = input.project && input.project->workspaceId() ? input.project->workspaceId() : input.workspaceId;
    std::shared_ptr<ProjectEstimate> estimate = ProjectEstimate::make(values);
    const QString title = input.estimateTitle.trimmed();
    estimate->setTitle(title.isEmpty() ? u"Estimate for "_s + recipientDisplayName(input) : title);
    const QString prospect = input.prospectName.trimmed();
    estimate->setProspectName(prospect.isEmpty() ? std::nullopt : std::optional(prospect));
    estimate->setClientId(input.client ? std::optional(input.client->id()) : std::nullopt);
    estimate->setClientNameSnapshot(input.client ? std::optional(input.client->name())
            : prospect.isEmpty()                 ? std::nullopt
                                                 : std::optional(prospect));
    estimate->setProjectNameSnapshot(input.project ? std::optional(input.project->name()) : std::nullopt);
    estimate->setRawText(estimateTextBody(input));
    estimate->setSourceFileName(u"Manual estimate"_s);
    for (const ParsedEstimateLine &line : parsed) {
        const ProjectEstimateCategoryBudget option
            = EstimateCategoryOptions::optionForKey(input.categoryOptions, line.draft.categoryId);
        ProjectEstimateCategoryBudget budget;
        budget.lineItemId = line.draft.id;
        budget.categoryId = option.categoryId;
        budget.categoryName = line.description;
        budget.colorHex = option.colorHex;
        budget.systemKeyRaw = option.systemKeyRaw;
        budget.hours = line.hours;
        budget.amount = line.amount;
        budget.matchedText = u"Manual estimate rate: "_s + EstimateBuilderMath::plainText(line.rate)
            + u"/hr; mapped category: "_s + option.categoryName;
        budget.confidence = 1.0;
        EstimateBudgets::upsertCategoryBudget(*estimate, budget);
    }
    EstimateBudgets::storeMilestones(*estimate, builtMilestones(input));
    return estimate;
}

} // namespace EstimateBuilderSave
