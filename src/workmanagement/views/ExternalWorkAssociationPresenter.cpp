#include "workmanagement/views/ExternalWorkAssociationPresenter.h"

#include "workmanagement/views/ExternalWorkAssociationModel.h"

ExternalWorkAssociationPresenter::ExternalWorkAssociationPresenter(
    ExternalWorkAssociationServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

ExternalWorkAssociationModel *ExternalWorkAssociationPresenter::sheet() const
{
    return m_sheet;
}

void ExternalWorkAssociationPresenter::follow(
    const std::optional<ExternalWorkProjectAssociationRequest> &request, const QString &requestId)
{
    if (request && m_sheet && requestId == m_requestId)
        return;
    if (!request && !m_sheet)
        return;
    if (m_sheet) {
        m_sheet->disconnect(this);
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    m_requestId = requestId;
    if (request) {
        // The sheet is this presenter's child, so its endings reach a presenter that still exists.
        m_sheet = new ExternalWorkAssociationModel(
            m_services, request->pendingImport(),
            [this](const ExternalWorkProjectAssociationResult &result) {
                Q_EMIT finished(
                    result.successMessage.value_or(QString()), result.errorMessage.value_or(QString()));
            },
            [this] { Q_EMIT cancelled(); }, this);
    }
    Q_EMIT sheetChanged();
}
