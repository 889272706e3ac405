import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.AIReports
import Velto.Controls
import Velto.ReportSheet

// How the last generation failed, where its progress showed: the sheet has closed by then, so
// this is where the person learns of it. Try Again opens the sheet; Dismiss puts it away.
Rectangle {
    id: root

    required property AIReportsScreenModel model

    objectName: "generationFailure"
    implicitHeight: notice.implicitHeight + 16
    color: Theme.window
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.model.generationFailureText

    ReportSheetNotice {
        id: notice
        x: 12
        y: 8
        width: parent.width - 24
        title: root.model.generationFailureText
        detail: root.model.generationFailureIsTemporary
                ? "This is a temporary issue. Automatic retry is available." : ""

        RowLayout {
            Layout.topMargin: 4
            spacing: 8
            NeutralBorderedButtonStyle {
                objectName: "failureTryAgainButton"
                text: "Try Again\u2026"
                font.pixelSize: Theme.captionSize
                topPadding: 2
                bottomPadding: 2
                Accessible.name: "Open the report generation sheet again"
                onClicked: root.model.openGenerationSheet()
                Keys.onReturnPressed: clicked()
            }
            Button {
                objectName: "failureDismissButton"
                flat: true
                text: "Dismiss"
                font.pixelSize: Theme.captionSize
                topPadding: 2
                bottomPadding: 2
                Accessible.name: "Dismiss the generation error"
                onClicked: root.model.dismissGenerationFailure()
                Keys.onReturnPressed: clicked()
            }
        }
    }
}
