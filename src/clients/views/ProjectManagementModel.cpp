#include "clients/views/ProjectManagementModel.h"

#include "backend/AuthController.h"
#include "clients/views/ProjectEditorDrawerModel.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "money/CurrencySymbols.h"
#include "money/WorkspaceCurrency.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelChange.h"
#include "platform/store/ModelContext.h"

#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcProjectList, "com.fernlake.Velto.ProjectList")

ProjectManagementModel::ProjectManagementModel(ModelContext &context, AuthController &auth,
    const Clock &clock, EditorEnvironment *editors, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_auth(auth)
    , m_clock(clock)
    , m_drawer(new ProjectEditorDrawerModel(editors, this))
{
    connect(&context, &ModelContext::changed, this, &ProjectManagementModel::onStoreChanged);
    connect(&auth, &AuthController::authStateChanged, this, &ProjectManagementModel::changed);
    connect(&auth, &AuthController::workspaceIdChanged, this, &ProjectManagementModel::changed);
}

bool ProjectManagementModel::isSignedIn() const
{
    return m_auth.isSignedIn();
}

QString ProjectManagementModel::rateText(const Project &project, const QString &currencySymbol)
{
    const std::optional<Decimal> &rate = project.defaultRate();
    return rate ? currencySymbol + rate->toString() + u"/hr"_s : QString();
}

QVariantList ProjectManagementModel::projects() const
{
    const bool signedIn = isSignedIn();
    const std::optional<QUuid> workspaceId = m_auth.workspaceId();
    std::vector<Project *> found = m_context.fetch<Project>();
    // Signed in, only the workspace's projects: other accounts' local rows are not this user's.
    if (signedIn)
        std::erase_if(found,
            [&workspaceId](const Project *project) { return !project->belongsToWorkspace(workspaceId); });
    std::stable_sort(found.begin(), found.end(),
        [](const Project *a, const Project *b) { return a->name().localeAwareCompare(b->name()) < 0; });
    const QString symbol
        = CurrencySymbols::symbol(WorkspaceCurrency::code(m_context, signedIn ? workspaceId : std::nullopt));
    QVariantList rows;
    for (const Project *project : found) {
        rows << QVariantMap {{u"id"_s, project->id().toString(QUuid::WithoutBraces)},
            {u"name"_s, project->name()}, {u"colorHex"_s, project->colorHex()},
            {u"isArchived"_s, project->isArchived()},
            {u"taskCountText"_s, QString::number(project->tasks().size()) + u" task(s)"_s},
            {u"rateText"_s, rateText(*project, symbol)}};
    }
    return rows;
}

void ProjectManagementModel::onStoreChanged(const ModelChange &change)
{
    if (change.touches<Project>() || change.touches<TaskItem>())
        Q_EMIT changed();
}

Project *ProjectManagementModel::projectById(const QString &idText) const
{
    const QUuid id = QUuid::fromString(idText);
    return id.isNull() ? nullptr : m_context.find<Project>(id);
}

void ProjectManagementModel::newProject()
{
    if (!isSignedIn())
        m_drawer->presentCreate();
}

void ProjectManagementModel::editProject(const QString &projectId)
{
    if (!isSignedIn() && projectById(projectId))
        m_drawer->presentEdit(projectId);
}

void ProjectManagementModel::toggleArchived(const QString &projectId)
{
    Project *project = projectById(projectId);
    if (isSignedIn() || !project)
        return;
    project->setArchived(!project->isArchived());
    project->setUpdatedAt(m_clock.now());
    try {
        m_context.save(u"Toggle project archive"_s);
    } catch (const std::exception &error) {
        qCWarning(lcProjectList) << "saving an archive change failed:" << error.what();
    }
}
