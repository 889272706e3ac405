#pragma once

#include "workmanagement/ExternalWorkProjectAssociationRequest.h"
#include "workmanagement/views/ExternalWorkAssociationServices.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ExternalWorkAssociationModel;

/// Shows the association sheet while the window keeps a request for it (the command palette's
/// "presentExternalWorkProjectAssociation"): a fresh sheet for every request. The application
/// passes on what the window asks; either ending of the sheet asks the window to clear its request.
class ExternalWorkAssociationPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(ExternalWorkAssociationModel *sheet READ sheet NOTIFY sheetChanged)

public:
    explicit ExternalWorkAssociationPresenter(
        ExternalWorkAssociationServices services, QObject *parent = nullptr);

    ExternalWorkAssociationModel *sheet() const;
    /// What the window asks for now: the request (none: no sheet) and its id.
    void follow(
        const std::optional<ExternalWorkProjectAssociationRequest> &request, const QString &requestId);

Q_SIGNALS:
    void sheetChanged();
    /// The sheet ended with its result's messages (each empty when absent).
    void finished(const QString &successMessage, const QString &errorMessage);
    void cancelled();

private:
    ExternalWorkAssociationServices m_services;
    QPointer<ExternalWorkAssociationModel> m_sheet;
    QString m_requestId;
};
