#pragma once

#include "ai/views/sheet/ReportSheetTypes.h"
#include "sync/SessionScope.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class AIReport;
class AIReportComparisonModel;
class AIReportComparisonPickerModel;
class AIReportSharingModel;
class ModelContext;
class SaveTemplateModel;
class SavePanel;
class SupabaseClient;

/// The reports screen's sheets for sharing, picking two reports and comparing them (and the
/// save-template sheet): which one is open and its model, over the screen's store. The screen
/// calls share() from a row's menu and openComparisonPicker() from its Compare button; the host
/// view (AIReportSheetsHost) shows what is open.
class AIReportSheetsPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")
    Q_MOC_INCLUDE("ai/views/screen/sheets/AIReportComparisonModel.h")
    Q_MOC_INCLUDE("ai/views/screen/sheets/AIReportComparisonPickerModel.h")
    Q_MOC_INCLUDE("ai/views/screen/sheets/AIReportSharingModel.h")
    Q_MOC_INCLUDE("ai/views/screen/sheets/SaveTemplateModel.h")
    Q_PROPERTY(AIReportSharingModel *sharing READ sharing NOTIFY sheetsChanged)
    Q_PROPERTY(AIReportComparisonPickerModel *picker READ picker NOTIFY sheetsChanged)
    Q_PROPERTY(AIReportComparisonModel *comparison READ comparison NOTIFY sheetsChanged)
    Q_PROPERTY(SaveTemplateModel *saveTemplate READ saveTemplate NOTIFY sheetsChanged)
    /// The save panel the host shows, when the presenter made its own.
    Q_PROPERTY(QObject *savePanel READ savePanelObject CONSTANT)

public:
    /// With no `savePanel` the presenter makes a panel the host view shows.
    AIReportSheetsPresenter(ModelContext *context, SupabaseClient *client, SavePanel *savePanel = nullptr,
        QObject *parent = nullptr);

    AIReportSharingModel *sharing() const;
    AIReportComparisonPickerModel *picker() const;
    AIReportComparisonModel *comparison() const;
    SaveTemplateModel *saveTemplate() const;
    QObject *savePanelObject() const;

    /// A new hand-over of user or workspace: open sheets close, and work of the old scope is dropped.
    void setSessionScope(const SessionScope &scope);

    void share(AIReport *report);
    Q_INVOKABLE void share(const QString &reportId);
    /// The picker over these reports, in this order (the screen's visible list).
    void openComparisonPicker(const std::vector<AIReport *> &reports);
    Q_INVOKABLE void openComparisonPicker(const QStringList &reportIds);
    void compare(AIReport *left, AIReport *right);
    void openSaveTemplate(const ReportSheetChoices &choices);
    Q_INVOKABLE void closeAll();

Q_SIGNALS:
    void sheetsChanged();

private:
    AIReport *reportWithId(const QString &id) const;
    template <typename Model> void replace(QPointer<Model> &slot, Model *model);

    QPointer<ModelContext> m_context;
    QPointer<SupabaseClient> m_client;
    SavePanel *m_savePanel;
    bool m_ownsSavePanel = false;
    SessionScope m_scope;
    QPointer<AIReportSharingModel> m_sharing;
    QPointer<AIReportComparisonPickerModel> m_picker;
    QPointer<AIReportComparisonModel> m_comparison;
    QPointer<SaveTemplateModel> m_saveTemplate;
};
