#include "platform/appearance/AppearancePalettes.h"

namespace AppearancePalettes {

namespace {

struct Colors {
    QColor window, windowText, base, alternateBase, text, button, buttonText, disabledText, mid, shadow,
        toolTipBase;
};

QPalette build(const Colors &c)
{
    const QColor accent(0x00, 0x7A, 0xFF);
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.buttonText);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, c.button.lighter(130));
    palette.setColor(QPalette::Midlight, c.button.lighter(115));
    palette.setColor(QPalette::Mid, c.mid);
    palette.setColor(QPalette::Dark, c.mid.darker(130));
    palette.setColor(QPalette::Shadow, c.shadow);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent.darker(120));
    palette.setColor(QPalette::ToolTipBase, c.toolTipBase);
    palette.setColor(QPalette::ToolTipText, c.windowText);
    palette.setColor(QPalette::PlaceholderText, c.disabledText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    return palette;
}

} // namespace

QPalette light()
{
    return build({QColor(0xF5, 0xF5, 0xF7), QColor(0x1D, 0x1D, 0x1F), Qt::white, QColor(0xF2, 0xF2, 0xF5),
        QColor(0x1D, 0x1D, 0x1F), QColor(0xFB, 0xFB, 0xFD), QColor(0x1D, 0x1D, 0x1F),
        QColor(0x9A, 0x9A, 0xA0), QColor(0xC7, 0xC7, 0xCC), QColor(0x00, 0x00, 0x00, 0x40),
        QColor(0xFF, 0xFF, 0xF0)});
}

QPalette dark()
{
    return build({QColor(0x1E, 0x1E, 0x20), QColor(0xEC, 0xEC, 0xEE), QColor(0x28, 0x28, 0x2B),
        QColor(0x30, 0x30, 0x34), QColor(0xEC, 0xEC, 0xEE), QColor(0x34, 0x34, 0x38),
        QColor(0xEC, 0xEC, 0xEE), QColor(0x7C, 0x7C, 0x82), QColor(0x4A, 0x4A, 0x50),
        QColor(0x00, 0x00, 0x00, 0x80), QColor(0x30, 0x30, 0x34)});
}

} // namespace AppearancePalettes
