#include "ai/views/screen/AIReportsRowModel.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "ai/views/screen/sheets/AIReportSheetsPresenter.h"

// The screen's entry points to the sharing and comparison sheets; the sheets live in their own
// library and use this screen's store, backend client and save panel.

AIReportSheetsPresenter *AIReportsScreenModel::sheets() const
{
    if (!m_sheets) {
        auto *self = const_cast<AIReportsScreenModel *>(this);
        m_sheets = new AIReportSheetsPresenter(m_deps.context, m_deps.client, m_deps.savePanel, self);
        m_sheets->setSessionScope(m_scope);
    }
    return m_sheets;
}

void AIReportsScreenModel::shareRow(int row)
{
    if (AIReport *report = m_rows->reportAt(row))
        sheets()->share(report);
}

void AIReportsScreenModel::openComparison()
{
    const std::vector<AIReport *> visible = filteredReports();
    if (visible.size() >= 2)
        sheets()->openComparisonPicker(visible);
}
