import QtQuick
import Velto.App
import Velto.Estimates

EstimatesView {
    id: screen

    required property VeltoApp app

    environment: screen.app.estimates
}
