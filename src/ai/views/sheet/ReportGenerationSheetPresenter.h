#pragma once

#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// Shows the report generation sheet on "requestAIReportGeneration" (Reports › Generate Report,
/// Ctrl+Shift+R, the launcher's actions): a fresh sheet each time, let go when it closes.
class ReportGenerationSheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(ReportGenerationSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    ReportGenerationSheetPresenter(NotificationCenter &notifications,
        ReportGenerationSheetModel::Dependencies dependencies, QObject *parent = nullptr);

    ReportGenerationSheetModel *sheet() const { return m_sheet; }
    void present();
    Q_INVOKABLE void dismiss();
    /// The session the sheets read changed.
    void refreshSession();

Q_SIGNALS:
    void sheetChanged();

private:
    ReportGenerationSheetModel::Dependencies m_deps;
    QPointer<ReportGenerationSheetModel> m_sheet;
    NotificationObservation m_request;
};
