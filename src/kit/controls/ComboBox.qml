import QtQuick
import QtQuick.Templates as T
import Velto.Controls

// A bordered pop-up picker: the current choice and a chevron; its list opens as a rounded card
// under the field, or above it where the window has no room below.
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: Theme.fieldPadding + 2
    rightPadding: 28
    hoverEnabled: true
    opacity: enabled ? 1 : Theme.disabledOpacity
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize

    delegate: ItemDelegate {
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole]
                                                                : model[control.textRole])
                               : modelData
        highlighted: control.highlightedIndex === index
        font: control.font
    }

    indicator: VeltoPhIcon {
        x: control.width - width - 10
        y: (control.height - height) / 2
        icon: "caret-down"
        weight: VeltoIconWeight.Bold
        size: 11
        foreground: Theme.secondary
    }

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: Theme.controlHeight
        radius: Theme.radius
        color: control.down ? Theme.softFillPressed : Theme.controlBackground
        border.width: 1
        border.color: control.visualFocus || control.popup.visible ? Theme.accent : Theme.border

        FocusRing {
            visible: control.visualFocus
        }
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollBar.vertical: ScrollBar {}
        }
        background: Rectangle {
            radius: Theme.rowRadius
            color: Theme.popupBackground
            border.width: 1
            border.color: Theme.border
        }
    }
}
