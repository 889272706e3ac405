import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The welcome of an empty conversation: Nelo, a title, and four questions to start with.
Item {
    id: root

    required property var suggestions
    signal suggestion(string text)

    ColumnLayout {
        anchors.fill: parent
        spacing: 14

        Item { Layout.fillHeight: true }
        NeloCharacter {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 92
            implicitHeight: 92
        }
        PlainText {
            objectName: "emptyTitle"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Ask about your time")
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.DemiBold
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 260
            text: qsTr("Questions about your Velto data — projects, tasks, clients, hours.")
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 6
            spacing: 6
            Repeater {
                model: root.suggestions
                delegate: AbstractButton {
                    id: suggestionButton
                    required property string modelData
                    objectName: "suggestion"
                    Layout.fillWidth: true
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.name: modelData
                    onClicked: root.suggestion(modelData)
                    background: Rectangle {
                        radius: Theme.rowRadius
                        color: Qt.alpha(Theme.primary, suggestionButton.hovered ? 0.10 : 0.06)
                        FocusRing { visible: suggestionButton.visualFocus; controlRadius: Theme.rowRadius }
                    }
                    contentItem: RowLayout {
                        PlainText {
                            Layout.leftMargin: 10
                            Layout.topMargin: 7
                            Layout.bottomMargin: 7
                            Layout.fillWidth: true
                            text: suggestionButton.modelData
                            font.pixelSize: Theme.calloutSize
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        VeltoPhIcon {
                            Layout.rightMargin: 10
                            icon: "arrow-up-right"
                            weight: VeltoIconWeight.Bold
                            size: 9
                            foreground: Theme.secondary
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
