#pragma once

#include "tracking/views/bulkeditor/BulkTimeEntryEditorViewModel.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class BulkTimeEntryEditorModel;
class ReleaseFlagService;
class TrackingLedgerModel;

/// The ledger's "Edit day": whether it is offered, and while the ledger is in its edit mode the day
/// editor of the selected day, which follows the day navigation and hands control back on Done.
class LedgerDayEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the ledger")
    /// "Edit day" and the rows' edit action are offered.
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool editing READ isEditing NOTIFY editingChanged)
    /// The editor of the selected day. Announced only when a new one is made: the view showing the
    /// last one lets go of it on `editing` before it goes.
    Q_PROPERTY(BulkTimeEntryEditorViewModel *editor READ editor NOTIFY editorChanged)
    /// The "Day" picker: while no day of the strip has runs, the strip cannot lead to another day.
    Q_PROPERTY(bool showsDayPicker READ showsDayPicker NOTIFY dayChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY dayChanged)

public:
    explicit LedgerDayEditor(TrackingLedgerModel &ledger, QObject *parent = nullptr);
    ~LedgerDayEditor() override;

    /// A flag the service does not hold counts as on; without a service the editor is offered.
    void setReleaseFlags(ReleaseFlagService *flags);

    bool isAvailable() const;
    bool isEditing() const;
    BulkTimeEntryEditorViewModel *editor() const { return m_viewModel; }
    bool showsDayPicker() const;
    /// The selected day as "yyyy-MM-dd".
    QString dayText() const;

    /// The footer's "Edit day": the ledger to the editor and back.
    Q_INVOKABLE void toggle();
    /// A row's edit action: into the editor.
    Q_INVOKABLE void edit();
    /// The picker's day: "yyyy-MM-dd"; any other text keeps the day.
    Q_INVOKABLE void setDayText(const QString &text);
    Q_INVOKABLE void stepDay(int days);

Q_SIGNALS:
    void availableChanged();
    void editingChanged();
    void editorChanged();
    void dayChanged();

private:
    void followMode();
    void followSnapshot();
    void refreshCatalogueIfCountsChanged();
    void setCatalogueSources();

    TrackingLedgerModel &m_ledger;
    QPointer<ReleaseFlagService> m_flags;
    /// Owned by the view model, which the view may still hold for a moment after Done.
    QPointer<BulkTimeEntryEditorModel> m_editor;
    QPointer<BulkTimeEntryEditorViewModel> m_viewModel;
    QDate m_editorDay;
    std::optional<QUuid> m_catalogueWorkspace;
    std::array<qsizetype, 3> m_catalogueCounts {};
};
