import QtQuick
import Velto.Reports.Summary
import Velto.Controls
import Velto.Charts

// The full-width warning above both columns while the period's local total disagrees with the
// backend's: the drift, the totals or the entries not yet pushed, and "Sync now". Laid out by hand:
// the texts wrap, and the strip's height follows them.
Rectangle {
    id: banner

    required property SummarySyncCheck check

    objectName: "syncDriftBanner"
    visible: check.showsBanner
    implicitHeight: visible ? Math.max(texts.implicitHeight, syncNow.implicitHeight) + 16 : 0
    color: Qt.alpha(Theme.orange, 0.12)

    VeltoPhIcon {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        icon: "warning"
        weight: VeltoIconWeight.Fill
        size: 16
        foreground: Theme.orange
        Accessible.ignored: true
    }
    Column {
        id: texts
        x: 44
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, syncNow.x - 8 - x)
        spacing: 2
        PlainText {
            objectName: "syncDriftTitle"
            width: parent.width
            text: banner.check.bannerTitle
            wrapMode: Text.Wrap
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            color: Theme.primary
        }
        PlainText {
            objectName: "syncDriftDetail"
            width: parent.width
            text: banner.check.bannerDetail
            wrapMode: Text.Wrap
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
        }
    }
    Button {
        id: syncNow
        objectName: "syncNowButton"
        x: banner.width - 20 - width
        anchors.verticalCenter: parent.verticalCenter
        text: banner.check.isRepairing ? qsTr("Syncing…") : qsTr("Sync now")
        enabled: !banner.check.isRepairing
        font.pixelSize: Theme.captionSize
        topPadding: 3
        bottomPadding: 3
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: banner.check.repairPeriodDrift()
    }
}
