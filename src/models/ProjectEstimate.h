#pragma once

#include "platform/foundation/Decimal.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <array>
#include <optional>

class Project;

/// The saved estimate of a project, or of a prospect without one. Local only: no backend table and
/// no sync. The budgets and milestones live as JSON text; src/estimates reads and writes them.
class ProjectEstimate : public Model<ProjectEstimate> {
public:
    /// The six fixed hour and amount columns, in the order of the estimate categories.
    static constexpr int fixedColumnCount = 6;

    struct Values {
        QUuid id = QUuid::createUuid();
        /// The linked project's id; left out: the project's, or a fresh id that matches no project.
        std::optional<QUuid> projectId = std::nullopt;
        Decimal totalAmount = {};
        QString currency = QStringLiteral("USD");
        QDateTime createdAt = {};
        QDateTime updatedAt = {};
        /// Sets the client and project snapshots; must already be in the context it goes into.
        Project *project = nullptr;
        /// The workspace the estimate belongs to: the project's when it has one.
        std::optional<QUuid> workspaceId = std::nullopt;
    };

    static std::shared_ptr<ProjectEstimate> make(Values values);
    static const Entity &entity();

    const QUuid &projectId() const { return m_projectId; }
    void setProjectId(const QUuid &id) { assign(m_projectId, id); }
    const QDateTime &createdAt() const { return m_createdAt; }
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    /// As the creator computed it; never recomputed from the budgets.
    const Decimal &totalAmount() const { return m_totalAmount; }
    void setTotalAmount(const Decimal &amount) { assign(m_totalAmount, amount); }
    const QString &currency() const { return m_currency; }
    void setCurrency(const QString &currency) { assign(m_currency, currency); }
    const std::optional<QString> &title() const { return m_title; }
    void setTitle(const std::optional<QString> &title) { assign(m_title, title); }
    const std::optional<QString> &prospectName() const { return m_prospectName; }
    void setProspectName(const std::optional<QString> &name) { assign(m_prospectName, name); }
    const std::optional<QUuid> &clientId() const { return m_clientId; }
    void setClientId(const std::optional<QUuid> &id) { assign(m_clientId, id); }
    const std::optional<QString> &clientNameSnapshot() const { return m_clientNameSnapshot; }
    void setClientNameSnapshot(const std::optional<QString> &name) { assign(m_clientNameSnapshot, name); }
    const std::optional<QString> &projectNameSnapshot() const { return m_projectNameSnapshot; }
    void setProjectNameSnapshot(const std::optional<QString> &name) { assign(m_projectNameSnapshot, name); }
    /// A fixed column by category position (Development 0 … Other 5).
    const std::optional<double> &fixedHours(int index) const;
    void setFixedHours(int index, const std::optional<double> &hours);
    const std::optional<Decimal> &fixedAmount(int index) const;
    void setFixedAmount(int index, const std::optional<Decimal> &amount);
    const std::optional<QString> &rawText() const { return m_rawText; }
    void setRawText(const std::optional<QString> &text) { assign(m_rawText, text); }
    const std::optional<QString> &sourceFileName() const { return m_sourceFileName; }
    void setSourceFileName(const std::optional<QString> &name) { assign(m_sourceFileName, name); }
    const std::optional<QString> &categoryBudgetsJSON() const { return m_categoryBudgetsJSON; }
    void setCategoryBudgetsJSON(const std::optional<QString> &json) { assign(m_categoryBudgetsJSON, json); }
    const std::optional<QString> &milestonesJSON() const { return m_milestonesJSON; }
    void setMilestonesJSON(const std::optional<QString> &json) { assign(m_milestonesJSON, json); }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    void setWorkspaceId(const std::optional<QUuid> &id) { assign(m_workspaceId, id); }

    /// None once the project is deleted; `projectId` keeps its id.
    Project *project() const;
    void setProject(Project *project);

private:
    using HoursColumns = std::array<std::optional<double> ProjectEstimate::*, fixedColumnCount>;
    using AmountColumns = std::array<std::optional<Decimal> ProjectEstimate::*, fixedColumnCount>;
    static const HoursColumns &hoursColumns();
    static const AmountColumns &amountColumns();

    QUuid m_projectId;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    Decimal m_totalAmount;
    QString m_currency;
    std::optional<QString> m_title;
    std::optional<QString> m_prospectName;
    std::optional<QUuid> m_clientId;
    std::optional<QString> m_clientNameSnapshot;
    std::optional<QString> m_projectNameSnapshot;
    std::optional<double> m_developmentHours;
    std::optional<Decimal> m_developmentAmount;
    std::optional<double> m_designHours;
    std::optional<Decimal> m_designAmount;
    std::optional<double> m_qaHours;
    std::optional<Decimal> m_qaAmount;
    std::optional<double> m_projectManagementHours;
    std::optional<Decimal> m_projectManagementAmount;
    std::optional<double> m_researchHours;
    std::optional<Decimal> m_researchAmount;
    std::optional<double> m_otherHours;
    std::optional<Decimal> m_otherAmount;
    std::optional<QString> m_rawText;
    std::optional<QString> m_sourceFileName;
    std::optional<QString> m_categoryBudgetsJSON;
    std::optional<QString> m_milestonesJSON;
    std::optional<QUuid> m_workspaceId;
    ToOne<Project> m_project;
};
