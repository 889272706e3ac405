#pragma once

#include "backend/signin/AuthWindowFrame.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// An invisible item that puts its window into `mode`: -1 leaves the window as it is, else
/// an AuthWindowMode. Give it no size; it takes no mouse events.
class AuthWindowFrameConfigurator : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
public:
    explicit AuthWindowFrameConfigurator(QQuickItem *parent = nullptr);

    int mode() const { return m_mode; }
    void setMode(int mode);
    AuthWindowFrameAnchor &anchor() { return m_anchor; }

Q_SIGNALS:
    void modeChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    std::optional<AuthWindowMode> modeValue() const;

    int m_mode = -1;
    AuthWindowFrameAnchor m_anchor;
};
