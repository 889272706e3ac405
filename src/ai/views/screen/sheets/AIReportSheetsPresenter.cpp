#include "ai/views/screen/sheets/AIReportSheetsPresenter.h"

#include "ai/views/screen/sheets/AIReportComparisonModel.h"
#include "ai/views/screen/sheets/AIReportComparisonPickerModel.h"
#include "ai/views/screen/sheets/AIReportSharingModel.h"
#include "ai/views/screen/sheets/SaveTemplateModel.h"
#include "models/AIReport.h"
#include "platform/documents/SavePanel.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"

AIReportSheetsPresenter::AIReportSheetsPresenter(
    ModelContext *context, SupabaseClient *client, SavePanel *savePanel, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_client(client)
    , m_savePanel(savePanel)
{
    if (!m_savePanel) {
        m_savePanel = new QmlSavePanel(this);
        m_ownsSavePanel = true;
    }
}

AIReportSharingModel *AIReportSheetsPresenter::sharing() const
{
    return m_sharing;
}

AIReportComparisonPickerModel *AIReportSheetsPresenter::picker() const
{
    return m_picker;
}

AIReportComparisonModel *AIReportSheetsPresenter::comparison() const
{
    return m_comparison;
}

SaveTemplateModel *AIReportSheetsPresenter::saveTemplate() const
{
    return m_saveTemplate;
}

QObject *AIReportSheetsPresenter::savePanelObject() const
{
    return m_ownsSavePanel ? m_savePanel : nullptr;
}

template <typename Model> void AIReportSheetsPresenter::replace(QPointer<Model> &slot, Model *model)
{
    if (slot)
        slot->deleteLater();
    slot = model;
    if (model) {
        // The sheet closes itself; the model goes once the view let go of it.
        connect(model, &Model::closeRequested, this, [this, held = &slot, model] {
            if (*held != model)
                return;
            *held = nullptr;
            model->deleteLater();
            Q_EMIT sheetsChanged();
        });
    }
    Q_EMIT sheetsChanged();
}

void AIReportSheetsPresenter::setSessionScope(const SessionScope &scope)
{
    m_scope = scope;
    closeAll();
}

AIReport *AIReportSheetsPresenter::reportWithId(const QString &id) const
{
    const QUuid uuid = QUuid::fromString(id);
    return m_context && !uuid.isNull() ? m_context->find<AIReport>(uuid) : nullptr;
}

void AIReportSheetsPresenter::share(AIReport *report)
{
    if (!report)
        return;
    replace(m_sharing, new AIReportSharingModel(m_context, report, m_client, m_scope, this));
}

void AIReportSheetsPresenter::share(const QString &reportId)
{
    share(reportWithId(reportId));
}

void AIReportSheetsPresenter::openComparisonPicker(const std::vector<AIReport *> &reports)
{
    auto *picker = new AIReportComparisonPickerModel(m_context, reports, this);
    connect(picker, &AIReportComparisonPickerModel::compared, this, &AIReportSheetsPresenter::compare);
    replace(m_picker, picker);
}

void AIReportSheetsPresenter::openComparisonPicker(const QStringList &reportIds)
{
    std::vector<AIReport *> reports;
    for (const QString &id : reportIds) {
        if (AIReport *report = reportWithId(id))
            reports.push_back(report);
    }
    openComparisonPicker(reports);
}

void AIReportSheetsPresenter::compare(AIReport *left, AIReport *right)
{
    if (!left || !right)
        return;
    replace(m_comparison, new AIReportComparisonModel(m_context, left, right, m_savePanel, this));
}

void AIReportSheetsPresenter::openSaveTemplate(const ReportSheetChoices &choices)
{
    replace(m_saveTemplate, new SaveTemplateModel(m_context, choices, this));
}

void AIReportSheetsPresenter::closeAll()
{
    for (QObject *model :
        std::initializer_list<QObject *> {m_sharing, m_picker, m_comparison, m_saveTemplate}) {
        if (model)
            model->deleteLater();
    }
    m_sharing = nullptr;
    m_picker = nullptr;
    m_comparison = nullptr;
    m_saveTemplate = nullptr;
    Q_EMIT sheetsChanged();
}
