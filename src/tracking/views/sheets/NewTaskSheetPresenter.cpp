#include "tracking/views/sheets/NewTaskSheetPresenter.h"

#include "tracking/views/sheets/SheetFactory.h"

NewTaskSheetPresenter::NewTaskSheetPresenter(SheetFactory *factory, QObject *parent)
    : QObject(parent)
    , m_factory(factory)
{
}

void NewTaskSheetPresenter::follow(
    bool wanted, const QString &prefillId, const std::optional<NewTaskSheetPrefill> &prefill)
{
    if (wanted && m_sheet && prefillId == m_prefillId)
        return;
    if (!wanted && !m_sheet)
        return;
    // The old sheet goes; a write it started finishes on its own and starts no timer.
    if (m_sheet) {
        m_sheet->disconnect(this);
        m_sheet->cancel();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
    m_prefillId = prefillId;
    if (wanted && m_factory) {
        NewTaskSheetInputs inputs;
        if (prefill) {
            inputs.preselectedProject = prefill->chosenProject();
            inputs.preselectedClient = prefill->chosenClient();
            inputs.initialTaskName = prefill->taskName;
            inputs.initialTaskNote = prefill->taskNote;
            inputs.initialProjectSearchText = prefill->projectSearchText;
            inputs.initialClientSearchText = prefill->clientSearchText;
        }
        m_sheet = m_factory->newTaskSheet(inputs, this);
        connect(m_sheet, &NewTaskSheetModel::dismissRequested, this, &NewTaskSheetPresenter::dismiss);
    }
    Q_EMIT sheetChanged();
}

void NewTaskSheetPresenter::dismiss()
{
    Q_EMIT dismissRequested();
}
