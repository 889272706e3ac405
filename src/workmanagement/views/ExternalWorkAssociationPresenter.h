#pragma once

#include "workmanagement/views/ExternalWorkAssociationServices.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ExternalWorkAssociationModel;
class MainWindowModel;

/// Shows the association sheet while the main window keeps a request for it (the command
/// palette's "presentExternalWorkProjectAssociation"): a fresh sheet for every request. Either
/// ending of the sheet clears the window's request.
class ExternalWorkAssociationPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(ExternalWorkAssociationModel *sheet READ sheet NOTIFY sheetChanged)

public:
    ExternalWorkAssociationPresenter(
        MainWindowModel *window, ExternalWorkAssociationServices services, QObject *parent = nullptr);

    ExternalWorkAssociationModel *sheet() const;

Q_SIGNALS:
    void sheetChanged();

private:
    void follow();

    QPointer<MainWindowModel> m_window;
    ExternalWorkAssociationServices m_services;
    QPointer<ExternalWorkAssociationModel> m_sheet;
    QString m_requestId;
};
