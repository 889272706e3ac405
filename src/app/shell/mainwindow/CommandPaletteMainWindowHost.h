#pragma once

#include "tracking/views/palette/CommandPaletteBindings.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MainWindowModel;

/// The main window's palette: shown while the window model asks for it, and bound to the window's
/// own section, task search, selected task and AI chat. A client or project picked here is not
/// passed on (the window's palette has no such binding).
class CommandPaletteMainWindowHost : public QObject, public CommandPaletteBindings {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(CommandPaletteModel *palette READ palette CONSTANT)

public:
    CommandPaletteMainWindowHost(
        const CommandPaletteServices &services, MainWindowModel *window, QObject *parent = nullptr);

    CommandPaletteModel *palette() const { return m_palette; }

    void setSelectedSidebarItem(SidebarItem item) override;
    void setTaskSearchText(const QString &text) override;
    void clearSelectedTask() override;
    void setSelectedClientId(const std::optional<QUuid> &) override { }
    void setSelectedProjectId(const std::optional<QUuid> &) override { }
    void setShowAIChat(bool show) override;
    std::function<void(SidebarItem)> sectionRoute() const override;

private:
    QPointer<MainWindowModel> m_window;
    CommandPaletteModel *m_palette;
};
