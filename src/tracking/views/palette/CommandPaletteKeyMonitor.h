#pragma once

#include <QObject>
#include <QPointer>

class CommandPaletteModel;

/// The floating panel's own key handler: Return, Tab (not Shift+Tab), Escape and the arrows go
/// to the panel's palette before its search field sees them. Other windows are not watched, so
/// a key typed elsewhere never reaches this palette.
class CommandPaletteKeyMonitor : public QObject {
    Q_OBJECT

public:
    CommandPaletteKeyMonitor(CommandPaletteModel *palette, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<CommandPaletteModel> m_palette;
};
