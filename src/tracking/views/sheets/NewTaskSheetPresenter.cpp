#include "tracking/views/sheets/NewTaskSheetPresenter.h"

#include "app/shell/mainwindow/MainWindowModel.h"
#include "tracking/views/sheets/SheetFactory.h"

NewTaskSheetPresenter::NewTaskSheetPresenter(MainWindowModel *window, SheetFactory *factory, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_factory(factory)
{
    connect(window, &MainWindowModel::presentationChanged, this, &NewTaskSheetPresenter::follow);
    follow();
}

void NewTaskSheetPresenter::follow()
{
    const bool wanted = m_window && m_window->showNewTaskSheet();
    const QString prefillId = m_window ? m_window->newTaskPrefillId() : QString();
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
        if (const std::optional<NewTaskSheetPrefill> &prefill = m_window->newTaskPrefill()) {
            inputs.preselectedProject = prefill->project.lock().get();
            inputs.preselectedClient = prefill->client.lock().get();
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
    if (m_window)
        m_window->setShowNewTaskSheet(false);
    else
        follow();
}
