#include "estimates/views/EstimatesEnvironment.h"

#include "estimates/views/EstimateIngestSheetModel.h"
#include "estimates/views/EstimatesListModel.h"
#include "estimates/views/NewEstimateSheetModel.h"
#include "models/Project.h"
#include "platform/documents/FileAccess.h"
#include "platform/documents/FilePicker.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"

#include <QUuid>

EstimatesEnvironment::EstimatesEnvironment(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_list(new EstimatesListModel(services.context, services.auth, this))
    , m_picker(services.filePicker ? services.filePicker : new QmlFilePicker(this))
{
    if (!m_services.fileAccess)
        m_services.fileAccess = std::make_shared<GrantedFileAccess>();
}

EstimatesEnvironment::~EstimatesEnvironment() = default;

QmlFilePicker *EstimatesEnvironment::qmlFilePicker() const
{
    return qobject_cast<QmlFilePicker *>(m_picker.data());
}

NewEstimateSheetModel *EstimatesEnvironment::newEstimateSheet(QObject *parent)
{
    return new NewEstimateSheetModel({m_services.context, m_services.auth, nullptr}, parent);
}

EstimateIngestSheetModel *EstimatesEnvironment::ingestSheet(const QString &projectId, QObject *parent)
{
    Project *project
        = m_services.context ? m_services.context->find<Project>(QUuid::fromString(projectId)) : nullptr;
    if (!project)
        return nullptr;
    return new EstimateIngestSheetModel(
        {m_services.context, m_services.auth, m_services.client, m_picker.data(), m_services.fileAccess,
            project, m_services.digestTimeout},
        parent);
}
