import QtQuick
import QtQuick.Templates as T

// The window's menu bar: a row of titles on the window colour with a hairline under it, each
// opening its menu under it. A click on a title opens its menu, or closes it if it was open; while
// a menu is open, pointing at another title or Left and Right switch to that title's menu. Which
// menu is open is read from the menus themselves, so one closed any way (Escape, a press outside,
// one of its rows) leaves no title behind that acts or looks as if it were still open.
Item {
    id: bar

    // The menus, left to right, a title for each.
    default property list<T.Menu> menus
    readonly property int count: menus.length
    readonly property T.Menu openMenu: {
        for (let i = 0; i < menus.length; ++i) {
            if (menus[i].visible)
                return menus[i];
        }
        return null;
    }

    function open(menu) {
        if (openMenu && openMenu !== menu)
            openMenu.dismiss();
        menu.open();
    }

    function openBeside(step) {
        for (let i = 0; i < count; ++i) {
            if (menus[i] === openMenu) {
                open(menus[(i + step + count) % count]);
                return;
            }
        }
    }

    implicitWidth: titles.implicitWidth + titles.x
    implicitHeight: Math.max(26, titles.implicitHeight)

    Rectangle {
        anchors.fill: parent
        color: Theme.window
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.separator
        }
    }

    Row {
        id: titles
        x: 4
        Repeater {
            model: bar.menus
            delegate: WindowMenuBarTitle {
                required property T.Menu modelData
                // Pointing at this title opened its menu: the click that usually follows keeps it
                // open instead of closing it.
                property bool openedByPointing: false

                menu: modelData
                anotherIsOpen: bar.openMenu !== null && bar.openMenu !== menu
                Component.onCompleted: {
                    besideKey.createObject(menu, {menu: menu, step: -1, sequence: "Left"});
                    besideKey.createObject(menu, {menu: menu, step: 1, sequence: "Right"});
                }
                onHoveredChanged: {
                    openedByPointing = hovered && anotherIsOpen;
                    if (openedByPointing)
                        bar.open(menu);
                }
                onClicked: {
                    if (menu.visible && !openedByPointing)
                        menu.close();
                    else if (!menu.visible)
                        bar.open(menu);
                    openedByPointing = false;
                }
            }
        }
    }

    // Left and Right in an open menu go to the titles beside. Made as the menu's own: a key of an
    // item beneath an open popup that closes on Escape does not fire.
    Component {
        id: besideKey

        Shortcut {
            required property T.Menu menu
            required property int step

            enabled: menu.visible
            onActivated: bar.openBeside(step)
        }
    }
}
