#include "estimates/views/EstimatesListModel.h"

#include "backend/AuthController.h"
#include "estimates/EstimateBudgets.h"
#include "estimates/EstimateMoney.h"
#include "estimates/views/EstimateRowsModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "platform/foundation/DateText.h"
#include "platform/store/ModelContext.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// What the estimate quotes the client: its total with contingency, else the sum of its budgets.
Decimal quotedAmount(const ProjectEstimate &estimate)
{
    return estimate.totalAmount() > 0 ? estimate.totalAmount()
                                      : EstimateBudgets::totalEstimatedAmount(estimate);
}

} // namespace

EstimatesListModel::EstimatesListModel(ModelContext *context, AuthController *auth, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_auth(auth)
    , m_documents(new EstimateRowsModel({"estimateId", "title", "recipient", "projectName", "isLinked",
                                            "tintHex", "amountText", "detailText"},
          this))
{
    if (m_context)
        connect(m_context, &ModelContext::changed, this, &EstimatesListModel::refresh);
    if (m_auth) {
        connect(m_auth, &AuthController::workspaceIdChanged, this, &EstimatesListModel::refresh);
        connect(m_auth, &AuthController::userRoleChanged, this, &EstimatesListModel::canCreateChanged);
    }
    refresh();
}

bool EstimatesListModel::isEmpty() const
{
    return m_documents->count() == 0;
}

bool EstimatesListModel::canCreate() const
{
    return m_auth && m_auth->isOwnerOrAdmin();
}

QString EstimatesListModel::rowTitle(const ProjectEstimate &estimate, const Project *linked)
{
    const QString title = estimate.title().value_or(QString()).trimmed();
    if (!title.isEmpty())
        return title;
    return linked ? linked->name() : u"Untitled estimate"_s;
}

QString EstimatesListModel::recipientText(const ProjectEstimate &estimate, const Project *linked)
{
    for (const std::optional<QString> &candidate : {estimate.clientNameSnapshot(), estimate.prospectName()}) {
        const QString text = candidate.value_or(QString()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    if (linked && linked->client())
        return linked->client()->name();
    return u"No recipient"_s;
}

QString EstimatesListModel::projectNameText(const ProjectEstimate &estimate, const Project *linked)
{
    const QString snapshot = estimate.projectNameSnapshot().value_or(QString()).trimmed();
    if (!snapshot.isEmpty())
        return snapshot;
    return linked ? linked->name() : QString();
}

QString EstimatesListModel::hoursText(double hours)
{
    if (std::isfinite(hours) && std::trunc(hours) == hours && std::fabs(hours) < 9.2e18)
        return QString::number(qint64(hours)) + u"h"_s;
    return QString::asprintf("%.1fh", hours);
}

void EstimatesListModel::refresh()
{
    QList<QVariantMap> rows;
    const std::optional<QUuid> workspace = m_auth ? m_auth->workspaceId() : std::nullopt;
    if (m_context && workspace) {
        FetchDescriptor<ProjectEstimate> descriptor;
        descriptor.predicate = [workspace](const ProjectEstimate &e) { return e.workspaceId() == workspace; };
        descriptor.sortBy
            = {SortDescriptor<ProjectEstimate>::by(&ProjectEstimate::updatedAt, SortOrder::Reverse)};
        const QLocale locale;
        for (const ProjectEstimate *estimate : m_context->fetch(descriptor)) {
            const Project *project = m_context->find<Project>(estimate->projectId());
            const Project *linked = project && !project->isArchived() ? project : nullptr;
            const QString date
                = DateText::date(estimate->updatedAt().toLocalTime(), DateText::Style::Abbreviated, locale);
            rows.append(QVariantMap {{u"estimateId"_s, estimate->id().toString(QUuid::WithoutBraces)},
                {u"title"_s, rowTitle(*estimate, linked)}, {u"recipient"_s, recipientText(*estimate, linked)},
                {u"projectName"_s, projectNameText(*estimate, linked)}, {u"isLinked"_s, linked != nullptr},
                {u"tintHex"_s, linked ? linked->colorHex() : QString()},
                {u"amountText"_s, EstimateMoney::twoPlaces(quotedAmount(*estimate), estimate->currency())},
                {u"detailText"_s,
                    hoursText(EstimateBudgets::totalEstimatedHours(*estimate)) + u" • "_s + date}});
        }
    }
    m_documents->setRows(rows);
    Q_EMIT documentsChanged();
}
