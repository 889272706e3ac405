#pragma once

#include "clients/views/ProjectEditorDrawerModel.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthController;
class Clock;
class EditorEnvironment;
class ModelContext;
class Project;
struct ModelChange;

/// The project list sheet: projects by name with colour, task count, rate and archive state.
/// Signed out, every local project is listed and can be created, edited and archived here;
/// signed in, the list is the workspace's projects and reads only. Rates show in the workspace's
/// currency. Archiving stays local.
class ProjectManagementModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the task list")
    /// Each {id, name, colorHex, isArchived, taskCountText, rateText}.
    Q_PROPERTY(QVariantList projects READ projects NOTIFY changed)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(ProjectEditorDrawerModel *drawer READ drawer CONSTANT)

public:
    ProjectManagementModel(ModelContext &context, AuthController &auth, const Clock &clock,
        EditorEnvironment *editors, QObject *parent = nullptr);

    QVariantList projects() const;
    bool isSignedIn() const;
    ProjectEditorDrawerModel *drawer() const { return m_drawer; }

    /// "<symbol><plain decimal>/hr" of a rate, e.g. "$92.5/hr".
    static QString rateText(const Project &project, const QString &currencySymbol);

    Q_INVOKABLE void newProject();
    Q_INVOKABLE void editProject(const QString &projectId);
    Q_INVOKABLE void toggleArchived(const QString &projectId);

Q_SIGNALS:
    void changed();

private:
    void onStoreChanged(const ModelChange &change);
    Project *projectById(const QString &idText) const;

    ModelContext &m_context;
    AuthController &m_auth;
    const Clock &m_clock;
    ProjectEditorDrawerModel *m_drawer;
};
