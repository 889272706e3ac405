import QtQuick
import Velto.Reports.Summary
import Velto.Controls
import Velto.Charts

// The strip under the period header while entries wait for upload: how many, the first upload
// error on one line (or why it matters) and "Retry". Laid out by hand, as the drift banner is.
Rectangle {
    id: row

    required property SummarySyncCheck check

    objectName: "pendingSyncRow"
    visible: check.pendingCount > 0
    implicitHeight: visible ? Math.max(texts.implicitHeight, retry.implicitHeight) + 16 : 0
    color: Qt.alpha(Theme.orange, 0.1)

    VeltoPhIcon {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        icon: "arrow-clockwise"
        weight: VeltoIconWeight.Regular
        size: 16
        foreground: Theme.orange
        Accessible.ignored: true
    }
    Column {
        id: texts
        x: 44
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, retry.x - 8 - x)
        spacing: 2
        PlainText {
            objectName: "pendingSyncTitle"
            width: parent.width
            text: row.check.pendingTitle
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        PlainText {
            objectName: "pendingSyncDetail"
            width: parent.width
            text: row.check.pendingDetail
            wrapMode: row.check.pendingDetailIsError ? Text.NoWrap : Text.Wrap
            elide: row.check.pendingDetailIsError ? Text.ElideRight : Text.ElideNone
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }
    Button {
        id: retry
        objectName: "retryButton"
        x: row.width - 20 - width
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Retry")
        font.pixelSize: Theme.captionSize
        topPadding: 3
        bottomPadding: 3
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: row.check.retryPendingSync()
    }
}
