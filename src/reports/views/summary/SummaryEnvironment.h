#pragma once

#include "reports/views/summary/SummaryWorkspaceModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// What the Summary screen reads from the application. The application makes one; each time the
/// Summary section shows, its view asks for a fresh screen model, which the view owns. What the
/// screens read of the whole store is kept here between visits.
class SummaryEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    explicit SummaryEnvironment(SummaryWorkspaceModel::Services services, QObject *parent = nullptr);

    /// A new screen model, a child of `owner` (the view), so it goes with the view.
    Q_INVOKABLE SummaryWorkspaceModel *makeScreen(QObject *owner);
    SummaryReadCache *reads() const { return m_services.reads; }

private:
    SummaryWorkspaceModel::Services m_services;
};
