#pragma once

#include "models/AIReport.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class AIReportSyncService;
class Clock;
class ModelContext;

/// Deleting reports from the reports screen: one at a time with a six-second undo toast, or a
/// batch without one. The sync service archives each on the backend and removes it here (with a
/// tombstone when the backend cannot be reached); a refused delete keeps the report and the toast
/// shows why. Undo stores a copy under a new id, pending upload, so neither the pull nor a
/// deletion still under way can take it again.
class ReportDeletion : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 toastMs = 6000;

    struct Dependencies {
        ModelContext *context = nullptr;
        const Clock *clock = nullptr;
        /// The screen's one sync service.
        std::function<AIReportSyncService &()> sync;
    };

    explicit ReportDeletion(Dependencies dependencies, QObject *parent = nullptr);

    bool showUndoToast() const { return m_showToast; }
    /// "\"Weekly review\" deleted", or the service's message for a refused delete.
    QString toastText() const { return m_toastText; }
    bool canUndo() const { return m_snapshot.has_value(); }

    /// Deletes the report and shows the toast until six seconds from now, with Undo when
    /// `offerUndo` (a teammate's report is not: its copy could never be uploaded, and the backend
    /// keeps the report).
    void deleteWithUndo(AIReport &report, bool offerUndo = true);
    /// Deletes every report given, all at once, without a toast.
    void deleteAll(const std::vector<AIReport *> &reports);
    /// Brings the last deleted report back as a new, pending report; its id, or none.
    std::optional<QUuid> undo();
    /// Hides the toast and forgets the copy (the delayed end of every single delete).
    void dismissToast();
    /// Forgets the copy and hides the toast at once (a change of workspace).
    void reset();

    /// The copy Undo stores: the deleted report's values under a new id, not on the server and
    /// waiting for the push.
    static AIReport::Values restoredValues(const AIReport &report);

Q_SIGNALS:
    void toastChanged();
    /// A delete ended; `refusal` holds the service's message when the report stayed.
    void deletionFinished(const QUuid &reportId, const QString &refusal);

private:
    void startDeletion(AIReport &report, bool fromSingle);
    void refused(const QUuid &reportId, const QString &message, bool fromSingle);
    void setToast(bool show, const QString &text);
    void scheduleDismissal();

    Dependencies m_deps;
    bool m_showToast = false;
    QString m_toastText;
    /// The values of the report deleted last, while its toast can still bring it back.
    std::optional<AIReport::Values> m_snapshot;
    QUuid m_snapshotOf;
    /// Copies stored by Undo, by the id of the report they restore.
    QHash<QUuid, QUuid> m_restoredCopies;
};
