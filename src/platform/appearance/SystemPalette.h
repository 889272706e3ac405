#pragma once

#include <QObject>
#include <QPalette>

/// The desktop's own palette. While a light or dark palette of ours applies, the application
/// palette no longer shows it, so this keeps the last one seen with no palette set explicitly.
class SystemPalette : public QObject {
    Q_OBJECT
public:
    explicit SystemPalette(QObject *parent = nullptr);

    const QPalette &palette() const { return m_palette; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void capture();

    QPalette m_palette;
};
