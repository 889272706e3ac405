import QtQuick
import Velto.App
import Velto.AIReports

AIReportsView {
    id: screen

    required property VeltoApp app

    model: screen.app.aiReportsList
    savePanel: screen.app.aiReportsList.savePanel
    sheetOpen: screen.app.reportSheetPresenter !== null && screen.app.reportSheetPresenter.sheet !== null
}
