import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Settings

// The settings window's content, 720 × 520: for a signed-in person a strip of tabs over the
// chosen tab, otherwise the signed-out placeholder. A new strip starts on the first tab; the
// arrow keys move between tabs while the strip has the focus.
Item {
    id: view

    required property SettingsEnvironment environment
    readonly property bool signedIn: view.environment.authController !== null
                                     && view.environment.authController.isSignedIn
    property int currentIndex: 0
    readonly property Item currentTab: tabLoader.item

    implicitWidth: 720
    implicitHeight: 520

    function select(index) {
        const count = view.environment.tabs.count;
        if (count === 0)
            return;
        view.currentIndex = Math.max(0, Math.min(index, count - 1));
    }
    function loadCurrent() {
        const tabs = view.environment.tabs;
        const wanted = view.signedIn ? tabs.componentAt(view.currentIndex) : "";
        // A tab that stays where it is keeps its state when others come or go.
        if (String(wanted) === String(tabLoader.source))
            return;
        if (String(wanted).length === 0)
            tabLoader.source = "";
        else
            tabLoader.setSource(wanted, { environment: view.environment });
    }

    onSignedInChanged: {
        view.currentIndex = 0;
        view.loadCurrent();
    }
    onCurrentIndexChanged: loadCurrent()
    Component.onCompleted: loadCurrent()
    Connections {
        target: view.environment.tabs
        function onCountChanged() {
            if (view.currentIndex >= view.environment.tabs.count)
                view.currentIndex = 0;
            view.loadCurrent();
        }
    }

    ColumnLayout {
        objectName: "settingsTabs"
        anchors.fill: parent
        spacing: 0
        visible: view.signedIn

        FocusScope {
            id: strip

            objectName: "tabStrip"
            Layout.fillWidth: true
            implicitHeight: stripRow.implicitHeight + 16
            activeFocusOnTab: true
            Keys.onLeftPressed: view.select(view.currentIndex - 1)
            Keys.onRightPressed: view.select(view.currentIndex + 1)

            Rectangle {
                anchors.fill: parent
                color: Theme.barBackground
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }

            Row {
                id: stripRow

                anchors.centerIn: parent
                spacing: 4

                Repeater {
                    id: tabRepeater

                    model: view.environment.tabs

                    delegate: AbstractButton {
                        id: tabButton

                        required property int index
                        required property string title
                        required property string iconName
                        required property url component
                        readonly property bool current: index === view.currentIndex

                        objectName: "tab_" + title
                        width: Math.max(64, label.implicitWidth + 20)
                        height: 52
                        focusPolicy: Qt.NoFocus
                        text: title
                        Accessible.name: title
                        Accessible.role: Accessible.PageTab
                        onClicked: {
                            view.currentIndex = index;
                            strip.forceActiveFocus();
                        }

                        background: Rectangle {
                            radius: Theme.radius
                            color: tabButton.current ? Theme.softFillPressed
                                                     : (tabButton.hovered ? Theme.softFill : "transparent")
                            border.width: tabButton.current && strip.activeFocus ? 2 : 0
                            border.color: Theme.focusRing
                        }
                        contentItem: Item {
                            VeltoPhIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 4
                                icon: tabButton.iconName
                                weight: VeltoIconWeight.Duotone
                                size: 18
                                foreground: tabButton.current ? Theme.accentText : Theme.primary
                            }
                            Text {
                                id: label
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 28
                                text: tabButton.title
                                textFormat: Text.PlainText
                                color: Theme.primary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.captionSize
                                font.weight: tabButton.current ? Font.DemiBold : Font.Normal
                            }
                        }
                    }
                }
            }
        }

        Loader {
            id: tabLoader

            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    ColumnLayout {
        objectName: "signedOutPlaceholder"
        anchors.centerIn: parent
        width: 360
        spacing: 12
        visible: !view.signedIn

        VeltoPhIcon {
            Layout.alignment: Qt.AlignHCenter
            icon: "user-circle"
            weight: VeltoIconWeight.Regular
            size: 32
            foreground: Theme.secondary
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Signed out")
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        PlainText {
            Layout.fillWidth: true
            text: qsTr("Sign in again from the Velto tray icon or main window to manage settings.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
        }
    }
}
