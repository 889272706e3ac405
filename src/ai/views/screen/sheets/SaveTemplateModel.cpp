#include "ai/views/screen/sheets/SaveTemplateModel.h"

#include "models/AIReportTemplate.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"

using namespace Qt::StringLiterals;

SaveTemplateModel::SaveTemplateModel(
    ModelContext *context, const ReportSheetChoices &choices, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_choices(choices)
{
}

void SaveTemplateModel::setTemplateName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT templateNameChanged();
}

void SaveTemplateModel::save()
{
    if (m_name.isEmpty() || !m_context)
        return;
    AIReportTemplate *stored = m_context->insert(AIReportTemplate::make({
        .name = m_name,
        .reportType = rawValue(m_choices.reportType),
        .datePreset = rawValue(m_choices.datePreset),
        .model = rawValue(m_choices.model),
        .deepAnalysis = m_choices.deepAnalysis,
        .privacyMode = m_choices.privacyMode,
        .presentationStyle = rawValue(m_choices.presentationStyle),
    }));
    try {
        m_context->save(u"Save report template"_s);
    } catch (const StoreError &error) {
        // Left in the context, the template would ride along with some unrelated later save.
        m_context->rollback(std::vector<ModelObject *> {stored});
        m_error = error.message();
        Q_EMIT errorTextChanged();
        return;
    }
    if (!m_error.isEmpty()) {
        m_error.clear();
        Q_EMIT errorTextChanged();
    }
    Q_EMIT closeRequested();
}

void SaveTemplateModel::cancel()
{
    Q_EMIT closeRequested();
}
