#include "models/ProjectEstimate.h"

#include "models/Client.h"
#include "models/Project.h"
#include "platform/store/EntityBuilder.h"

#include <array>

using namespace Qt::StringLiterals;

const Entity &ProjectEstimate::entity()
{
    static const Entity entity
        = EntityBuilder<ProjectEstimate>(u"ProjectEstimate"_s)
              .attribute(u"projectId"_s, &ProjectEstimate::m_projectId)
              .attribute(u"createdAt"_s, &ProjectEstimate::m_createdAt)
              .attribute(u"updatedAt"_s, &ProjectEstimate::m_updatedAt)
              .attribute(u"totalAmount"_s, &ProjectEstimate::m_totalAmount)
              .attribute(u"currency"_s, &ProjectEstimate::m_currency)
              .attribute(u"title"_s, &ProjectEstimate::m_title)
              .attribute(u"prospectName"_s, &ProjectEstimate::m_prospectName)
              .attribute(u"clientId"_s, &ProjectEstimate::m_clientId)
              .attribute(u"clientNameSnapshot"_s, &ProjectEstimate::m_clientNameSnapshot)
              .attribute(u"projectNameSnapshot"_s, &ProjectEstimate::m_projectNameSnapshot)
              .attribute(u"developmentHours"_s, &ProjectEstimate::m_developmentHours)
              .attribute(u"developmentAmount"_s, &ProjectEstimate::m_developmentAmount)
              .attribute(u"designHours"_s, &ProjectEstimate::m_designHours)
              .attribute(u"designAmount"_s, &ProjectEstimate::m_designAmount)
              .attribute(u"qaHours"_s, &ProjectEstimate::m_qaHours)
              .attribute(u"qaAmount"_s, &ProjectEstimate::m_qaAmount)
              .attribute(u"projectManagementHours"_s, &ProjectEstimate::m_projectManagementHours)
              .attribute(u"projectManagementAmount"_s, &ProjectEstimate::m_projectManagementAmount)
              .attribute(u"researchHours"_s, &ProjectEstimate::m_researchHours)
              .attribute(u"researchAmount"_s, &ProjectEstimate::m_researchAmount)
              .attribute(u"otherHours"_s, &ProjectEstimate::m_otherHours)
              .attribute(u"otherAmount"_s, &ProjectEstimate::m_otherAmount)
              .attribute(u"rawText"_s, &ProjectEstimate::m_rawText)
              .attribute(u"sourceFileName"_s, &ProjectEstimate::m_sourceFileName)
              .attribute(u"categoryBudgetsJSON"_s, &ProjectEstimate::m_categoryBudgetsJSON)
              .attribute(u"milestonesJSON"_s, &ProjectEstimate::m_milestonesJSON)
              .attribute(u"workspaceId"_s, &ProjectEstimate::m_workspaceId)
              // A plain reference: no inverse, and deleting the project only clears it.
              .toOne(u"project"_s, &ProjectEstimate::m_project)
              .build();
    return entity;
}

std::shared_ptr<ProjectEstimate> ProjectEstimate::make(Values values)
{
    auto estimate = std::make_shared<ProjectEstimate>();
    estimate->setId(values.id);
    estimate->m_projectId
        = values.projectId.value_or(values.project ? values.project->id() : QUuid::createUuid());
    estimate->m_totalAmount = values.totalAmount;
    estimate->m_currency = std::move(values.currency);
    estimate->m_createdAt = values.createdAt;
    estimate->m_updatedAt = values.updatedAt;
    estimate->m_workspaceId = values.workspaceId;
    if (Project *project = values.project) {
        if (Client *client = project->client()) {
            estimate->m_clientId = client->id();
            estimate->m_clientNameSnapshot = client->name();
        }
        estimate->m_projectNameSnapshot = project->name();
        if (!estimate->m_workspaceId)
            estimate->m_workspaceId = project->workspaceId();
    }
    estimate->setProject(values.project);
    return estimate;
}

Project *ProjectEstimate::project() const
{
    return m_project.get();
}

void ProjectEstimate::setProject(Project *project)
{
    setToOne(m_project, project);
}

const ProjectEstimate::HoursColumns &ProjectEstimate::hoursColumns()
{
    static const HoursColumns columns {&ProjectEstimate::m_developmentHours, &ProjectEstimate::m_designHours,
        &ProjectEstimate::m_qaHours, &ProjectEstimate::m_projectManagementHours,
        &ProjectEstimate::m_researchHours, &ProjectEstimate::m_otherHours};
    return columns;
}

const ProjectEstimate::AmountColumns &ProjectEstimate::amountColumns()
{
    static const AmountColumns columns {&ProjectEstimate::m_developmentAmount,
        &ProjectEstimate::m_designAmount, &ProjectEstimate::m_qaAmount,
        &ProjectEstimate::m_projectManagementAmount, &ProjectEstimate::m_researchAmount,
        &ProjectEstimate::m_otherAmount};
    return columns;
}

const std::optional<double> &ProjectEstimate::fixedHours(int index) const
{
    return this->*hoursColumns().at(size_t(index));
}

void ProjectEstimate::setFixedHours(int index, const std::optional<double> &hours)
{
    assign(this->*hoursColumns().at(size_t(index)), hours);
}

const std::optional<Decimal> &ProjectEstimate::fixedAmount(int index) const
{
    return this->*amountColumns().at(size_t(index));
}

void ProjectEstimate::setFixedAmount(int index, const std::optional<Decimal> &amount)
{
    assign(this->*amountColumns().at(size_t(index)), amount);
}
