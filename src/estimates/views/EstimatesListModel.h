#pragma once

#include "estimates/views/EstimateRowsModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AuthController;
class ModelContext;
class ProjectEstimate;
class Project;

/// The Estimates screen: the current workspace's estimates, newest change first, with their link,
/// recipient and totals; owners and admins start new ones.
class EstimatesListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EstimatesEnvironment")
    Q_PROPERTY(QObject *documents READ documents CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY documentsChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)

public:
    EstimatesListModel(ModelContext *context, AuthController *auth, QObject *parent = nullptr);

    EstimateRowsModel *documents() const { return m_documents; }
    bool isEmpty() const;
    bool canCreate() const;

    /// The texts of one row, as the screen shows them.
    static QString rowTitle(const ProjectEstimate &estimate, const Project *linked);
    static QString recipientText(const ProjectEstimate &estimate, const Project *linked);
    static QString projectNameText(const ProjectEstimate &estimate, const Project *linked);
    static QString hoursText(double hours);

Q_SIGNALS:
    void documentsChanged();
    void canCreateChanged();

private:
    void refresh();

    ModelContext *m_context;
    QPointer<AuthController> m_auth;
    EstimateRowsModel *m_documents;
};
