#pragma once

#include "models/Client.h"
#include "models/Project.h"

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <memory>

/// Values that pre-fill the new-task sheet. A new `id` for every prefill built: the sheet's
/// form is rebuilt whenever it changes.
struct NewTaskSheetPrefill {
    QUuid id = QUuid::createUuid();
    QString taskName;
    QString taskNote;
    std::weak_ptr<Project> project;
    std::weak_ptr<Client> client;
    QString projectSearchText;
    QString clientSearchText;

    /// The chosen project or client while it is not deleted: a deleted object stays allocated a
    /// while after its save, so the weak pointer alone does not say it is gone.
    Project *chosenProject() const { return live(project); }
    Client *chosenClient() const { return live(client); }

private:
    template <typename T> static T *live(const std::weak_ptr<T> &weak)
    {
        const std::shared_ptr<T> object = weak.lock();
        // The store still owns it, so the pointer outlives this shared_ptr.
        return object && !object->isDeleted() ? object.get() : nullptr;
    }
};

Q_DECLARE_METATYPE(NewTaskSheetPrefill)
