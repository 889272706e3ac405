#pragma once

#include "tracking/views/sheets/ExternalTaskSource.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <qcorotask.h>

#include <functional>

class NewTaskSheetModel;
class Project;
class WorkManagementService;

/// The new-task sheet's external-issue picker: refreshes the mapped sources of the chosen project,
/// loads the chosen source's issues and creates a task from the picked one (import, taxonomy pull,
/// attach to the store, timer). The sheet keeps its own copy of the issues it loaded for the
/// current source, and a load or refresh that finishes after the source or project changed is
/// dropped, so an issue of one mapped project is never imported into another.
class ExternalTaskPicker : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        /// Absent: no provider is connected.
        WorkManagementService *service = nullptr;
        /// The "external_task_picker" release flag: on unless the flags say false.
        std::function<bool()> pickerEnabled;
    };

    ExternalTaskPicker(NewTaskSheetModel &sheet, Dependencies dependencies);

    std::vector<ExternalTaskSource> sources() const;
    std::optional<ExternalTaskSource> selectedSource() const;
    /// The issues loaded for the selected source.
    QList<WorkManagementExternalIssue> issues() const;
    QList<WorkManagementExternalIssue> filteredIssues() const;
    std::optional<WorkManagementExternalIssue> selectedIssue() const;
    bool isImporting() const;
    bool isLoadingIssues() const;
    bool isLoadingProjectLinks() const;
    /// The rows of the issue list for QML: id, title, detail, picked.
    QVariantList issueRows() const;

    // Change handlers
    void projectChanged();
    void modeChanged();

    QCoro::Task<> refreshSources();
    QCoro::Task<> loadIssues();
    void selectIssue(const QString &id);
    /// Create in Linear or Asana mode, for the project the create action found.
    QCoro::Task<> createFromIssue(Project *project);

Q_SIGNALS:
    void changed();

private:
    void setSourceId(const QString &id);
    void ensureSourceSelection();
    void failCreation(const QString &message);

    NewTaskSheetModel &m_sheet;
    Dependencies m_deps;
    QPointer<WorkManagementService> m_service;
    /// What the last current load returned, and for which source.
    QList<WorkManagementExternalIssue> m_issues;
    QString m_issuesSourceId;
};
