#include "workmanagement/views/ExternalWorkAssociationPresenter.h"

#include "app/shell/mainwindow/MainWindowModel.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"

ExternalWorkAssociationPresenter::ExternalWorkAssociationPresenter(
    MainWindowModel *window, ExternalWorkAssociationServices services, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_services(services)
{
    connect(window, &MainWindowModel::presentationChanged, this, &ExternalWorkAssociationPresenter::follow);
    follow();
}

ExternalWorkAssociationModel *ExternalWorkAssociationPresenter::sheet() const
{
    return m_sheet;
}

void ExternalWorkAssociationPresenter::follow()
{
    const std::optional<ExternalWorkProjectAssociationRequest> request
        = m_window ? m_window->externalWorkAssociationRequest() : std::nullopt;
    const QString requestId = m_window ? m_window->externalWorkAssociationId() : QString();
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
        QPointer<MainWindowModel> window = m_window;
        m_sheet = new ExternalWorkAssociationModel(
            m_services, request->pendingImport(),
            [window](const ExternalWorkProjectAssociationResult &result) {
                if (window)
                    window->finishExternalWorkAssociation(
                        result.successMessage.value_or(QString()), result.errorMessage.value_or(QString()));
            },
            [window] {
                if (window)
                    window->cancelExternalWorkAssociation();
            },
            this);
    }
    Q_EMIT sheetChanged();
}
