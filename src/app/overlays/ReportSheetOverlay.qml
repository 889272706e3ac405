import QtQuick
import Velto.App
import Velto.ReportSheet

ReportGenerationSheetHost {
    id: overlay

    required property VeltoApp app

    presenter: overlay.app.reportSheetPresenter
}
