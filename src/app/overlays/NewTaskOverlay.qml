import QtQuick
import Velto.App
import Velto.Sheets

NewTaskSheetHost {
    id: overlay

    required property VeltoApp app

    presenter: overlay.app.newTaskSheetPresenter
}
