#pragma once

#include "voice/NewTaskSheetPrefill.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NewTaskSheetModel;
class SheetFactory;

/// Shows the new-task sheet while the window asks for it ("requestNewTask",
/// "requestNewTaskWithPrefill", Ctrl+N): a fresh sheet for every prefill, given the prefill's
/// project, client and texts. The application passes on what the window asks; closing the sheet
/// asks the window to clear its request.
class NewTaskSheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(NewTaskSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    explicit NewTaskSheetPresenter(SheetFactory *factory, QObject *parent = nullptr);

    NewTaskSheetModel *sheet() const { return m_sheet; }
    /// What the window asks for now: the sheet or none, and the prefill with its id.
    void follow(bool wanted, const QString &prefillId, const std::optional<NewTaskSheetPrefill> &prefill);
    /// The sheet went away by itself (Escape, Cancel, a finished Create).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void sheetChanged();
    /// The window should stop asking for the sheet.
    void dismissRequested();

private:
    QPointer<SheetFactory> m_factory;
    QPointer<NewTaskSheetModel> m_sheet;
    QString m_prefillId;
};
