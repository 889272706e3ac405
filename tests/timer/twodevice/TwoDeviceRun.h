#pragma once

#include "ActivityRuleStream.h"
#include "ActivitySessionStream.h"
#include "PreferenceStream.h"
#include "SupabaseTestBackend.h"
#include "SyncDevice.h"
#include "SyncModel.h"
#include "calendar/CalendarEventSnapshot.h"
#include "models/Invoice.h"
#include "tracking/views/sheets/SheetSession.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <random>

class AIReport;
class InvoiceLineItem;
struct WorkManagementImportTaskResponse;

/// One seeded run: a fresh backend, two devices of one user, a random sequence of what the person
/// does on them and of what the network does to them, checked after every step and at every quiet
/// point. The same seed gives the same steps.
class TwoDeviceRun {
public:
    struct Outcome {
        quint32 seed = 0;
        /// When the run's time began: its steps depend on the time of day.
        QDateTime start;
        QStringList steps;
        /// Empty when every check held.
        QList<SyncViolation> violations;
        /// The step after which a check failed.
        int failedAtStep = -1;
    };

    /// From `start` when given (the backend's clock too), else from now. With `lateRealtimeJoin`, that
    /// device hears its realtime join again at every quiet point right after the clock's first move,
    /// before anything that came due then ran, as a loaded machine may deliver it; without, a device
    /// back online at a quiet point hears it so now and then.
    static Outcome run(quint32 seed, int steps, const std::optional<QDateTime> &start = std::nullopt,
        std::optional<int> lateRealtimeJoin = std::nullopt);

private:
    TwoDeviceRun(quint32 seed, const std::optional<QDateTime> &start);
    void execute(int steps);

    // What the person does
    void start(int d, bool switching);
    void stop(int d);
    /// Edits one of the entries of `among` that `d` holds, else any of its entries.
    void editEntry(int d, const QSet<QUuid> &among = {});
    void discardIdleTime(int d);
    void deleteEntry(int d);
    void createTaxonomy(int d, SyncModel::Kind kind);
    void editTaxonomy(int d, SyncModel::Kind kind, bool rename);
    template <typename T> void editTaxonomyOf(int d, bool rename);
    // What the person does through the program's screens (WritePaths.cpp, EditorWrites.cpp), drawn
    // from a random stream of their own so the other steps of a seed stay as they were.
    void writeSometimes();
    /// A day's work offline on one device: hundreds of entries added by hand (WritePaths.cpp), on a
    /// random stream of its own.
    void offlineDaySometimes();
    void deleteFromLedger(int d);
    void attachExternalTask(int d);
    void editClient(int d);
    void editProject(int d);
    void editTask(int d);
    void createTaskFromSheet(int d, bool startTimer);
    void addEntryByHand(int d);
    void editDay(int d);
    void startFromPalette(int d);
    // Timer requests from outside the window (TimerRequests.cpp), drawn from a random stream of their
    // own. Each answers how the step went, for its log line.
    QString startTask(int d, TaskItem &task, QString &note);
    QString stopTimer(int d);
    void sendTimerRequest(int d, const QString &name, const QVariantMap &userInfo);
    // A meeting tracked from the ledger (CalendarWrites.cpp), drawn from a random stream of its own.
    void trackMeetingSometimes();
    void trackMeeting(int d);
    /// A meeting of today as the ledger shows it, with the note its sheet carried and the entries
    /// tracking it made.
    struct Meeting {
        CalendarEventSnapshot event;
        QString note;
        std::vector<QUuid> entries;
    };
    /// A new meeting of today on `d`'s clock, going on `now` or over; none this early in the day.
    std::optional<Meeting> newMeeting(int d, bool now);
    /// The model's side of a task the tracker made from a meeting; answers its label.
    QString madeFromMeeting(int d, const TaskItem &task);
    /// A timer about to be started on `d`: what the model learns of the one it replaces, once it did.
    struct Takeover {
        QUuid replaced;
        double ran = 0;
        /// Only a timer the device started is discarded as short.
        bool startedHere = false;
        QJsonObject seen;
    };
    Takeover takeover(int d);
    /// The timer a start made by `action` replaced: one heard of while the action waited (an import
    /// or a write first) counts as well as the one running before.
    Takeover takeoverDuring(int d, const std::function<void()> &action);
    /// Whether the action just run on `d` started a timer: its current entry runs and the run has not
    /// heard of it. A newer timer heard from the other device meanwhile becomes the current one too.
    bool startedNewTimer(int d);
    /// The model's side of a start that happened: the replaced timer closed, the new entry added.
    QString started(int d, const Takeover &before, const QString &note);
    /// Each of `fields` that differs between `seen` and what the device now holds, as its change.
    void writeChanged(int d, SyncModel::Record &record, const QJsonObject &seen, const QStringList &fields);
    /// What the person set on an entry just made on `d`: its facts without those that follow from
    /// the task, the scope or the stop.
    QJsonObject madeEntryFacts(int d, const QUuid &id);
    /// The facts of the record on `d`.
    QJsonObject factsOf(int d, const SyncModel::Record &record);
    SheetSession session() const { return {m_scope.workspaceId, m_scope.userId}; }
    // AI reports generated through the backend, pulled and deleted (ReportWrites.cpp), drawn from
    // a random stream of their own.
    void reportSometimes();
    // Archive toggles on the Clients screen (ClientsScreenWrites.cpp), drawn from a random stream
    // of their own.
    void clientsScreenSometimes();
    void archiveFromClientsScreen(int d, SyncModel::Kind kind);
    // "Sync now" on the Summary screen's drift banner (SummaryScreenWrites.cpp), drawn from a
    // random stream of its own.
    void summaryScreenSometimes();
    void syncNowOnSummaryScreen(int d, const QString &period);
    // Items imported through the association sheet (AssociationSheetWrites.cpp), drawn from a
    // random stream of their own.
    void associationSheetSometimes();
    void importFromAssociationSheet(int d, bool startTimer);
    // Items imported from the External Work inbox (ExternalWorkPanelWrites.cpp), own random stream.
    void externalWorkPanelSometimes();
    void importFromExternalWorkPanel(int d, bool startTimer);
    void generateReport(int d);
    void pullReports(int d, const QString &what);
    void deleteReport(int d);
    /// A store about to be lost takes its deletes not yet archived on the server with it.
    void giveUpReportDeletes(int d);
    /// At a quiet point, once the devices looked at their reports: the checks.
    void settleReports(QList<SyncViolation> &violations);
    QString reportLabel(const QUuid &id);
    std::vector<AIReport *> heldReports(ModelContext &context);
    // Deletes and Undo on the reports screen (ReportScreenWrites.cpp), drawn from a random stream
    // of their own.
    void reportScreenSometimes();
    void addTeammateReport();
    // Invoices drafted from the tracked time, pushed, paid, edited, trimmed and deleted
    // (InvoiceWrites.cpp), drawn from a random stream of their own.
    void invoiceSometimes();
    /// The new-invoice sheet's read of the time on the server, before anything is drafted.
    void readTimeToInvoice(int d);
    void draftInvoice(int d, bool readFirst = true);
    void pushInvoice(int d);
    void payInvoice(int d);
    void editInvoice(int d);
    /// On the invoice's screen (InvoiceScreenWrites.cpp), as a person removes a line.
    void removeInvoiceLine(int d);
    void deleteInvoice(int d);
    void pullInvoices(int d, const QString &what);
    Invoice *syncedInvoice(int d);
    /// The entries' facts on `d`, before a billing change the model learns of with learnBilling.
    QMap<QUuid, QJsonObject> entriesSeen(int d);
    /// `paidVoid`: time whose paid mark made now goes with an invoice the server no longer holds, so is
    /// no change of that time's billing (paidMarksVoid).
    void learnBilling(int d, const QMap<QUuid, QJsonObject> &before, const QList<QUuid> &paidVoid = {});
    /// The time an invoice's lines bill.
    static QList<QUuid> billedBy(const Invoice &invoice);
    /// Those and the time the server holds as billed on the invoice's row, which a line pulled from
    /// another device may bill without naming it (a combined line).
    QList<QUuid> billedWithServer(const Invoice &invoice);
    /// The billing status the server holds for each of these entries it has.
    /// A combined line made on `maker` and removed on the other device since the last quiet point:
    /// the time only the maker knows it billed, freed as the remover's change.
    struct CombinedLineGone {
        int maker = 0;
        int remover = 0;
        QUuid lineRow;
        QUuid invoiceRow;
        QList<QUuid> entryIds;
        /// Its invoice deleted, and the time's rows name no invoice: brought back by a change made
        /// after a delete of the entry, they lost the invoice's id.
        bool rowsUnnamed = false;
    };
    /// Those and the time another device's copy bills whose first upload stopped before its lines:
    /// the server has no billing of that time on the row, and that device frees it as it follows
    /// the delete. So does the maker of a combined line for time whose row names no invoice (put
    /// in `elsewhere`). So is time this device chose to bill and has not sent yet whose row names the
    /// invoice: that choice reaches the server first. None of it the server bills on another invoice.
    QList<QUuid> freedByDeleting(int d, const Invoice &invoice, QList<CombinedLineGone> &elsewhere);
    /// `ids` less the time the server bills on an invoice other than `invoiceRow`: a copy that still
    /// lists time the server freed and billed again since (a store restored from a backup) frees none
    /// of it, nor does a paid mark made with the other invoice's payment give way.
    QList<QUuid> withoutTimeBilledElsewhere(QList<QUuid> ids, const QUuid &invoiceRow);
    /// The time removing `line` on `d` frees: what `d`'s copy bills, and what a combined line made on
    /// the other device bills there (put in `elsewhere`), which that device frees when its pull finds
    /// the line gone.
    QList<QUuid> freedByRemoving(int d, const InvoiceLineItem &line, QList<CombinedLineGone> &elsewhere);
    /// The time each combined line `d` holds bills, by line row: a store that brings such a line back
    /// frees that time again once its pull finds the line gone.
    QHash<QUuid, QList<QUuid>> combinedLinesHeld(int d);
    /// A store about to be lost that made a combined line removed elsewhere: the time its pull was to
    /// free stays as the server holds it, unless freed already or `freedLater` (what the store it
    /// comes back with frees, per line).
    void giveUpCombinedLinesGone(int d, const QHash<QUuid, QList<QUuid>> &freedLater);
    /// Notes the time each written line of `d`'s copy names (only lines in `standingLines`, when
    /// given). Called at quiet points and before a store goes: a line written since the last quiet
    /// point would otherwise be known only by the fresh store's pulled copy, which names none.
    void learnLineTime(int d, const std::optional<QSet<QUuid>> &standingLines);
    /// Those of `ids` the server bills on the invoice of backend id `invoiceRow` (or on no invoice it
    /// names, as a combined line's time may be), read before a delete of it or its line reaches it.
    QSet<QUuid> billedOnServerBy(const std::optional<QUuid> &invoiceRow, const QList<QUuid> &ids);
    /// Entries `d` holds that the other device deleted while the server billed them on the invoice of
    /// backend id `invoiceRow` (as the deleted rows' last values say): the delete of that invoice
    /// frees them too once `d` brings them back.
    QList<QUuid> billedWhenDeletedElsewhere(int d, const std::optional<QUuid> &invoiceRow);
    /// Time `d` freed now by deleting the invoice or line that billed it; `billedThere` is what the
    /// server billed on it just before.
    void learnFreed(int d, const QList<QUuid> &ids, const QMap<QUuid, QJsonObject> &before,
        const QSet<QUuid> &billedThere);
    /// `ids` (from billedWhenDeletedElsewhere) are freed by `d`'s delete should they come back.
    void learnFreedWhenBack(int d, const QList<QUuid> &ids)
    {
        for (const QUuid &id : ids) {
            if (SyncModel::Record *record = m_model->entry(id))
                m_model->freeDeleted(*record, d);
        }
    }
    /// A draft made offline and deleted before the device came online again billed nothing anyone
    /// heard of: the billing it chose and the freeing of its delete go, and the entries keep what the
    /// model held of them before the draft. `before` is the device's view just before the delete.
    void withdrawUnsentDraft(int d, const QUuid &invoiceId, const QMap<QUuid, QJsonObject> &before);
    /// The other device, when it deleted the invoice of backend id `row` and the server has not heard
    /// of that delete yet; read before `d` pays or marks it paid.
    std::optional<int> deleteUnheardOf(int d, const std::optional<QUuid> &row);
    /// The time whose paid mark goes with the invoice `d` pays or marks paid: `billed` when the other
    /// device's delete of it is on the server already (`unheardBy` is none), else none. The payment
    /// finds no invoice, and the device drops it and its marks as it follows the delete.
    QList<QUuid> paidMarksVoid(int d, const std::optional<QUuid> &row, const std::optional<int> &unheardBy,
        const QList<QUuid> &billed);
    /// A payment of the invoice `row` on `payer`, which `deleter` deleted and the server has not heard
    /// of yet: the delete stands once it arrives, and frees the invoice's time, the payment's marks with
    /// it; time the deleter chose the billing of after its delete keeps that choice. `beforeTheMarks`:
    /// the model's records of `ids` before the payment's marks were learned.
    void learnPaidOnADeletedInvoice(const std::optional<int> &deleter, const std::optional<QUuid> &row,
        const QList<QUuid> &ids, int payer, const QMap<QUuid, QJsonObject> &beforeThePayment,
        const QHash<QUuid, SyncModel::Record> &beforeTheMarks);
    /// The model's records of these entries as they are now.
    QHash<QUuid, SyncModel::Record> modelRecords(const QList<QUuid> &ids);
    /// The payer's marks of `record` since `was` go with the invoice `row` whose delete will arrive: no
    /// person chose them, so the payer's billing is what it was before, the marks kept aside in case
    /// the delete is given up.
    void voidPaidMarks(SyncModel::Record &record, int payer, const SyncModel::Record &was, const QUuid &row);
    /// Remembers the delete of an invoice (its backend id) made on `d`, freeing `billed`.
    void learnInvoiceDeleted(int d, const QUuid &row, const QList<QUuid> &billed);
    /// A store about to be lost takes its invoice deletes not yet confirmed and its invoice edits not
    /// yet sent with it.
    void giveUpInvoiceDeletes(int d);
    /// Time a draft's line gave way on (taken off it as another invoice billed the time first): the
    /// billing chosen for that line was void, and the drafting device's choice is no change.
    void withdrawGivenWayBilling();
    static std::pair<qsizetype, QDateTime> draftMark(
        const SyncModel::Record &record, int d, const QString &field);
    /// At a quiet point, once the devices looked at their invoices: the checks.
    void settleInvoices(QList<SyncViolation> &violations);
    QString invoiceLabel(const QUuid &id);
    std::vector<Invoice *> heldInvoices(ModelContext &context);
    // What a person does on an invoice's detail screen (InvoiceScreenWrites.cpp), drawn from a
    // random stream of its own.
    void invoiceScreenSometimes();
    Invoice *pickInvoice(int d, const std::function<bool(const Invoice &)> &keep);
    void numberOnBothDevices();
    /// False when `d` holds no invoice it could do this to.
    bool sendFromSheet(int d);
    bool payOnScreen(int d);
    void markPaidOnScreen(int d);
    void deleteOnScreen(int d);
    /// At a quiet point, after settleInvoices: numbers, statuses, totals and payments agree.
    void settleInvoiceScreens(QList<SyncViolation> &violations);
    // The workspace's invoice settings saved from the settings window's Invoice tab
    // (InvoiceSettingsWrites.cpp), drawn from a random stream of their own.
    void invoiceSettingsSometimes();
    void saveInvoiceSettings(int d);
    /// At a quiet point, the settings as the devices follow them: the checks.
    void settleInvoiceSettings(QList<SyncViolation> &violations);
    // An answer lost after the server acted on a write of any kind, and a device killed between two
    // saves of a write (Interruptions.cpp), drawn from a random stream of their own.
    void interruptSometimes();
    void loseAnAnswer(int d);
    void killDuringAWrite(int d);
    /// After a kill: the entry changes the model learned from saves the disk never got (made after
    /// the store's image, with the network cut) never happened.
    void forgetChangesLostWithTheKill(
        int d, const std::vector<SyncModel::Record> &learned, const QMap<QUuid, QJsonObject> &heldBefore);
    struct WriteKind;
    static const std::vector<WriteKind> &writeKinds();
    /// What the person does that uploads at once: an edit, or a stop.
    void uploadingWrite(int d);
    void startPreferences();
    // What happens to the person's session (SessionSteps.cpp), drawn from a random stream of their
    // own; and the long history some runs start with.
    void sessionSometimes();
    void signOutEverywhere(int d);
    void switchWorkspaceAndBack(int d);
    void renewToken(int d);
    /// Before the devices launch, in some runs: more entries than one read answers.
    void writeHistory();
    /// The model learns the history as records agreed from the start.
    void learnHistory();
    // What happens to the devices
    void restart(int d);
    void quietPoint();
    /// At a quiet point: lets periods pass until each device pulled what the other wrote and nothing
    /// waits to be sent; `lateJoin` hears its realtime join only after the first period's clock move.
    void catchUp(QList<SyncViolation> &violations, std::optional<int> lateJoin);
    /// What waits to be sent on the devices, per kind, as their schedulers count it.
    QStringList waiting();
    void checkNothingWaits(QList<SyncViolation> &violations);
    /// The person opens the screens whose appearance reads what the program reads nowhere else.
    void lookAtScreens();
    /// The Invoices screen appears on `d` and reads the workspace's invoices.
    void lookAtInvoices(int d);
    /// The Reports screen appears on `d` and reads the workspace's reports.
    void lookAtReports(int d);
    // What happens to a device's store (StoreReturn.cpp), drawn from a random stream of their own
    // so the other steps of a seed stay as they were.
    void returnStoreSometimes(bool quiet);
    void breakStore(int d);
    void backUp(int d);
    void restore();

    /// Lets the world's time pass on both devices and the event loop run what became due; with
    /// `joinsFirst`, that device hears its realtime join again before any of that ran.
    void advance(double seconds, std::optional<int> joinsFirst = std::nullopt);
    /// Runs the event loop until neither device's network has moved for a moment (bounded); answers
    /// whether it got there with every online device's realtime joined and its launch caught up.
    bool settle(int longestMs = 2000, bool untilJoined = false);
    /// At a quiet point: settles until the devices' own work is done and their realtime joined,
    /// however long load stretches that; a device still busy after minutes is a broken rule.
    void settleFully(QList<SyncViolation> &violations);
    /// A background upload pass, as the editors start after a change.
    void uploadSoon(int d);
    void checkDevices();
    void log(int d, const QString &text);
    void fail(const QList<SyncViolation> &violations);
    void resolveClientIds();

    int pick(int count) { return count <= 1 ? 0 : int((*m_draws)() % quint32(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    QString label(const TimeEntry *entry);
    QString labelOf(int d, SyncModel::Kind kind, const QUuid &localId, const std::optional<QUuid> &backendId);
    /// The model's label of the task an external import answered with: known already ("reused") or added.
    QString importedTask(int d, const std::optional<WorkManagementImportTaskResponse> &imported);
    template <typename T> std::vector<T *> ordered(int d);
    SyncModel::Record *recordOf(
        int d, SyncModel::Kind kind, const QUuid &localId, const std::optional<QUuid> &backendId);
    QJsonObject factsOf(int d, SyncModel::Kind kind, const QUuid &key);
    QJsonObject entryFacts(int d, const QUuid &id) { return factsOf(d, SyncModel::Kind::Entry, id); }
    QString newName(const QString &kind);
    Decimal randomRate();
    QString pickedColor();
    SyncDevice &device(int d) { return *m_devices[d]; }
    /// What device `d`'s clock shows now: the world's time and the device's offset.
    QDateTime deviceNow(int d) { return device(d).clock().now(); }
    /// Where a stop made just now on `d` ended the entry, checked: never before now or the start on
    /// that clock; none when the other device's delete removed the entry here meanwhile.
    std::optional<QJsonValue> stopEnd(int d, const QUuid &id);

    quint32 m_seed;
    std::optional<int> m_lateRealtimeJoin;
    std::mt19937 m_random;
    std::mt19937 m_storeRandom;
    std::mt19937 m_writeRandom;
    std::mt19937 m_calendarRandom;
    std::mt19937 m_requestRandom;
    std::mt19937 m_reportRandom;
    std::mt19937 m_reportScreenRandom;
    std::mt19937 m_clientsRandom;
    std::mt19937 m_summaryRandom;
    std::mt19937 m_interruptRandom;
    std::mt19937 m_sessionRandom;
    QUuid m_otherWorkspace;
    bool m_historyWritten = false;
    std::mt19937 m_associationRandom;
    std::mt19937 m_externalWorkRandom;
    QHash<QUuid, QString> m_reportLabels;
    /// Reports a device deleted: they must end archived on the server.
    QSet<QUuid> m_deletedReports;
    std::mt19937 m_invoiceRandom;
    std::mt19937 m_invoiceSettingsRandom;
    std::mt19937 m_invoiceScreenRandom;
    /// Whether a device back online at a quiet point hears its realtime join late.
    std::mt19937 m_lateJoinRandom;
    std::mt19937 m_offlineDayRandom;
    QHash<QUuid, QString> m_invoiceLabels;
    /// An edit of an invoice's notes or due date since the last quiet point: what the device set and
    /// when, on the server's clock.
    struct InvoiceEdit {
        QJsonValue value;
        QDateTime at;
    };
    /// Per invoice (backend id) and field, each device's last edit.
    QHash<QUuid, QHash<QString, std::array<std::optional<InvoiceEdit>, SyncModel::devices>>> m_invoiceEdits;
    /// Whether an edited invoice field holds `edited` in the server's `held`: notes as text, dates as times.
    static bool holdsInvoiceEdit(const QString &field, const QJsonValue &edited, const QJsonValue &held);
    /// Invoices a device deleted (backend ids): they must be gone from the server.
    QSet<QUuid> m_deletedInvoices;
    /// The device that deleted each of them.
    QHash<QUuid, int> m_invoiceDeleters;
    /// Per invoice or line deleted and not yet confirmed: the time the model learned the delete frees.
    QHash<QUuid, QList<QUuid>> m_freedByDelete;
    /// A paid mark that goes with an invoice deleted elsewhere, unconfirmed yet: the payer's value of
    /// the field, and its record of the field just after the mark.
    struct VoidPaidMark {
        QUuid entry;
        int payer = 0;
        QString field;
        QJsonValue value;
        QList<QJsonValue> written;
        QDateTime at;
        std::optional<QJsonValue> heldBefore;
        /// How many writes of the field the payer had made before the mark.
        qsizetype writesBefore = 0;
    };
    /// Per invoice row deleted and not yet confirmed, since the last quiet point.
    QHash<QUuid, QList<VoidPaidMark>> m_voidPaidMarks;
    /// Combined lines removed since the last quiet point whose maker has yet to free their time.
    QList<CombinedLineGone> m_combinedLinesGone;
    /// Per invoice drafted since the last quiet point (local id): the drafting device and the billing
    /// fields the draft chose for each entry.
    struct DraftBilling {
        int device = 0;
        QHash<QUuid, QJsonObject> chosen;
        /// Drafted offline: the device's count of coming online then (its billing went nowhere while
        /// that holds); none when drafted online.
        std::optional<int> offlineSince;
        /// The model's record of each entry before the draft.
        QHash<QUuid, SyncModel::Record> records;
        /// Per entry and field the draft marked, how many writes of it this device had made then and
        /// when the last was: a later write, even of the same value, is a change of its own.
        QHash<QUuid, QHash<QString, std::pair<qsizetype, QDateTime>>> marks;
    };
    QHash<QUuid, DraftBilling> m_draftBilling;
    /// Per line row that named time in its maker's copy at a quiet point or as that store went: that
    /// copy (device, local id) and the time it named. A fresh store of the maker pulls the line again,
    /// and a pulled combined line names none of its time.
    struct LineTime {
        int device = 0;
        QUuid localId;
        QList<QUuid> entries;
    };
    QHash<QUuid, LineTime> m_lineTime;
    /// Entries whose billing a person set by hand: the invoice stream leaves them alone.
    QSet<QUuid> m_handBilled;
    std::vector<Meeting> m_meetings;
    /// The stream `pick` draws from: the steps' own, or the screens' while one of theirs runs.
    std::mt19937 *m_draws = &m_random;
    /// A backup taken of one device's store, waiting to be restored.
    struct Backup {
        int device = 0;
        QString path;
        /// The time each combined line in it bills, by line row.
        QHash<QUuid, QList<QUuid>> combinedLines;
    };
    std::optional<Backup> m_backup;
    /// The world's time; each device's clock runs apart from it by its offset, the server keeping its own.
    QDateTime m_now;
    std::array<qint64, SyncModel::devices> m_clockOffsetMs {};
    SupabaseTestBackend m_backend;
    std::unique_ptr<SupabaseClient> m_observer;
    SyncDevice::Scope m_scope;
    std::array<std::unique_ptr<SyncDevice>, SyncModel::devices> m_devices;
    std::unique_ptr<SyncModel> m_model;
    /// The preferences that follow the person (PreferenceStream.cpp), on a random stream of their own.
    std::unique_ptr<PreferenceStream> m_preferences;
    /// The person's activity rules (ActivityRuleStream.cpp), on a random stream of their own.
    std::unique_ptr<ActivityRuleStream> m_activityRules;
    /// What the two computers capture (ActivitySessionStream.cpp), on a random stream of its own.
    std::unique_ptr<ActivitySessionStream> m_activitySessions;
    Outcome m_outcome;
    int m_step = 0;
    int m_names = 0;
    double m_staleCapSeconds = 0;
};
