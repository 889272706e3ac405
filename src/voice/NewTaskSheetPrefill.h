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
};

Q_DECLARE_METATYPE(NewTaskSheetPrefill)
