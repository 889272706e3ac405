#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// A sheet's focused field, shared by the sheet and the composite controls inside it: each
/// control is told its own field values and moves the focus by writing here. −1 is no focus.
class FocusState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its sheet's model")
    Q_PROPERTY(int field READ field WRITE setField NOTIFY fieldChanged)

public:
    static constexpr int none = -1;

    using QObject::QObject;

    int field() const { return m_field; }
    void setField(int field)
    {
        if (m_field == field)
            return;
        m_field = field;
        Q_EMIT fieldChanged();
    }

Q_SIGNALS:
    void fieldChanged();

private:
    int m_field = none;
};
