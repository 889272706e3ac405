#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MainWindowModel;
class NewTaskSheetModel;
class SheetFactory;

/// Shows the new-task sheet while the main window model asks for it ("requestNewTask",
/// "requestNewTaskWithPrefill", Ctrl+N): a fresh sheet for every prefill, given the prefill's
/// project, client and texts. Closing the sheet clears the window model's request.
class NewTaskSheetPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application object")
    Q_PROPERTY(NewTaskSheetModel *sheet READ sheet NOTIFY sheetChanged)

public:
    NewTaskSheetPresenter(MainWindowModel *window, SheetFactory *factory, QObject *parent = nullptr);

    NewTaskSheetModel *sheet() const { return m_sheet; }
    /// The sheet went away by itself (Escape, Cancel, a finished Create).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void sheetChanged();

private:
    void follow();

    QPointer<MainWindowModel> m_window;
    QPointer<SheetFactory> m_factory;
    QPointer<NewTaskSheetModel> m_sheet;
    QString m_prefillId;
};
