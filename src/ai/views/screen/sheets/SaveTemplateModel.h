#pragma once

#include "ai/views/sheet/ReportSheetTypes.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ModelContext;

/// The save-template sheet: a name for the generation sheet's current choices (type, period
/// preset, model, deep analysis, privacy, layout), stored as a template on this device. A save
/// that fails takes the template back out and says why; the sheet stays open.
class SaveTemplateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the report sheet")
    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY templateNameChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY templateNameChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    SaveTemplateModel(ModelContext *context, const ReportSheetChoices &choices, QObject *parent = nullptr);

    QString templateName() const { return m_name; }
    void setTemplateName(const QString &name);
    bool canSave() const { return !m_name.isEmpty(); }
    QString errorText() const { return m_error; }

    /// Stores the template under the name exactly as typed and closes; nothing for an empty name.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void templateNameChanged();
    void errorTextChanged();
    void closeRequested();

private:
    QPointer<ModelContext> m_context;
    ReportSheetChoices m_choices;
    QString m_name;
    QString m_error;
};
