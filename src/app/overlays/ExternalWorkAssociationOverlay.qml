import QtQuick
import Velto.App
import Velto.WorkManagement

ExternalWorkAssociationSheetHost {
    id: overlay

    required property VeltoApp app

    presenter: overlay.app.externalWorkAssociationPresenter
}
