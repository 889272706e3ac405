import QtQuick
import Velto.App
import Velto.Rules

ActivityRulesView {
    id: screen

    required property VeltoApp app

    model: screen.app.activityRules
}
