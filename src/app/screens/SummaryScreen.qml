import QtQuick
import Velto.App
import Velto.Reports.Summary

SummaryWorkspaceView {
    id: screen

    required property VeltoApp app

    environment: screen.app.summaryEnvironment
}
