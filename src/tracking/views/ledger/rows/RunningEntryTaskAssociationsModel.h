#pragma once

#include "platform/store/ModelRef.h"
#include "tracking/views/ledger/rows/RunningEntryExternalSuggestion.h"
#include "tracking/views/ledger/rows/RunningEntryTaskAttach.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The running entry's associations with Asana and Linear items: the items linked to it and the
/// suggestions for its project, each attachable. Loads ask the work-management service by the
/// project's backend id; a load that returns after the entry, its project or the signed-in scope
/// changed sets nothing, so Attach never imports an item suggested for something else.
/// The host makes one when the pane is shown (the first load starts then) and calls setEntry when
/// the row shows another entry.
class RunningEntryTaskAssociationsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the ledger for the running entry's row")
    /// "notRunning", "flagOff", "needsSync", "error", "lists" or "empty".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString noticeIcon READ noticeIcon NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(bool attaching READ attaching NOTIFY changed)
    /// Rows: suggestionId, providerName, displayTitle, subtitle, canOpen, openHelp, attaching.
    Q_PROPERTY(QVariantList linkedRows READ linkedRows NOTIFY changed)
    /// The first twelve suggestions, as rows.
    Q_PROPERTY(QVariantList suggestionRows READ suggestionRows NOTIFY changed)

public:
    RunningEntryTaskAssociationsModel(
        TimeEntry *entry, TaskAssociationServices services, QObject *parent = nullptr);

    /// Shows another entry: its suggestions load.
    void setEntry(TimeEntry *entry);

    QString content() const;
    QString noticeIcon() const;
    QString noticeText() const;
    bool isLoading() const { return m_loadsRunning > 0; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    bool attaching() const { return m_attachingSuggestionID.has_value(); }
    const std::optional<QString> &attachingSuggestionID() const { return m_attachingSuggestionID; }
    QVariantList linkedRows() const;
    QVariantList suggestionRows() const;

    const std::vector<RunningEntryExternalSuggestion> &suggestions() const { return m_suggestions; }
    const std::vector<RunningEntryExternalSuggestion> &linkedSuggestions() const
    {
        return m_linkedSuggestions;
    }
    std::vector<RunningEntryExternalSuggestion> displayedLinkedSuggestions() const;

    /// Loads the suggestions; `forceRefresh` passes the service's one-minute cache.
    QCoro::Task<> loadSuggestions(bool forceRefresh);
    /// Imports the suggestion and moves the entry onto its task.
    QCoro::Task<> attachSuggestion(RunningEntryExternalSuggestion suggestion);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void attach(const QString &suggestionId);
    /// Opens a row's link when it is a web address; other schemes are never opened.
    Q_INVOKABLE void open(const QString &suggestionId);

Q_SIGNALS:
    void changed();

private:
    enum class Gate { Running, NotRunning, FlagOff, NeedsSync };
    /// What stops a load or the lists, from the entry as it is now.
    Gate gate() const;
    std::optional<QUuid> projectBackendId() const;
    std::pair<std::optional<QUuid>, std::optional<QUuid>> scope() const;
    QVariantMap rowOf(const RunningEntryExternalSuggestion &item, bool linked) const;
    std::optional<RunningEntryExternalSuggestion> find(const QString &suggestionId) const;
    void startLoad(bool forceRefresh);

    TaskAssociationServices m_services;
    ModelRef<TimeEntry> m_entry;
    QUuid m_entryId;
    std::vector<RunningEntryExternalSuggestion> m_linkedSuggestions;
    std::vector<RunningEntryExternalSuggestion> m_suggestions;
    int m_loadsRunning = 0;
    std::optional<QString> m_attachingSuggestionID;
    std::optional<QString> m_errorMessage;
};
