#pragma once

#include "tracking/views/palette/CommandPaletteEntry.h"

#include <QObject>

class CommandPaletteModel;

/// What choosing an entry or an action does: start or stop a timer, switch the main window's
/// section, open or copy an address, import or link external work. The palette closes before
/// any asynchronous work, which goes on without it.
class CommandPaletteActivator : public QObject {
    Q_OBJECT

public:
    static constexpr int associationDelayMs = 120;

    explicit CommandPaletteActivator(CommandPaletteModel *palette);

    void activate(const CommandPaletteEntry &entry);
    void perform(const CommandPaletteActionEntry &action);
    void startTimer(TaskItem &task);
    void openProject(Project &project);
    bool isLoadingIssues() const;

private:
    void importExternalWork(const CommandPaletteExternalWorkItem &item, bool startTimer);
    void requestProjectAssociation(const CommandPaletteExternalWorkItem &item, bool startTimer, bool mapOnly);
    void close();
    void clearTaskSelection();

    CommandPaletteModel *m_palette;
};
