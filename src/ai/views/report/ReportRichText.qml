import QtQuick
import Velto.Controls

// Report text that our code turned into rich text (bold, italic, strikethrough, code, http(s)
// links): selectable within the block, links open through the view model after a click.
TextEdit {
    id: text

    property QtObject contentModel: null

    textFormat: TextEdit.RichText
    readOnly: true
    selectByMouse: true
    selectByKeyboard: false
    activeFocusOnPress: false
    wrapMode: TextEdit.Wrap
    color: Theme.primary
    selectionColor: Theme.selection
    selectedTextColor: Theme.primary
    font.family: Theme.fontFamily
    font.pixelSize: Theme.subheadlineSize
    onLinkActivated: link => { if (contentModel) contentModel.openLink(link); }

    HoverHandler {
        cursorShape: text.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
