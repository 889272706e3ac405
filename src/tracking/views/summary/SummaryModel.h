#pragma once

#include "tracking/views/summary/SummaryAggregation.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthController;
class BackgroundTask;
class TimerEngine;

/// The popover's summary strip: the three period cards and the bar of entries waiting for upload
/// with its Retry. Evaluated again whenever an entry, the running entry, the server totals, the
/// session or the week's first day changes.
class SummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    /// One map per card: title, totalText, amountText, changeText, trend ("up", "down", "flat").
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool showsAmounts READ showsAmounts NOTIFY changed)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    Q_PROPERTY(QString pendingError READ pendingError NOTIFY changed)
public:
    SummaryModel(TimerEngine *engine, AuthController *auth, QObject *parent = nullptr);

    QVariantList cards() const;
    const SummaryFigures &figures() const
    {
        ensureFresh();
        return m_figures;
    }
    bool showsAmounts() const;
    int pendingCount() const
    {
        ensureFresh();
        return m_pendingCount;
    }
    QString pendingText() const;
    QString pendingError() const
    {
        ensureFresh();
        return m_pendingError;
    }

    /// Computes the figures again at the engine's now; while hidden it only marks them old.
    Q_INVOKABLE void refresh();
    /// The strip came on screen: refreshes the server totals (and uploads) at most every 10 s.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    /// Re-reads the running row, uploads up to 50 pending entries, then refreshes the totals. Runs to
    /// its end even when the strip goes away.
    Q_INVOKABLE void retryPendingSync();

    SummaryInputs inputs() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<TimerEngine> m_engine;
    QPointer<AuthController> m_auth;
    QPointer<BackgroundTask> m_showingTask;
    void compute() const;
    void ensureFresh() const;

    // Computed on demand: a hidden strip leaves them old until it shows or someone reads them.
    mutable SummaryFigures m_figures;
    mutable int m_pendingCount = 0;
    mutable QString m_pendingError;
    bool m_shown = false;
    mutable bool m_computed = false;
    mutable bool m_stale = false;
};
