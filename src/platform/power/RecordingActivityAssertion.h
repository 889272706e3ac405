#pragma once

#include "platform/power/ActivityAssertion.h"

#include <QStringList>

/// Holds nothing and writes down each begin and end ("begin Active timer",
/// "end Active timer"); for tests.
class RecordingActivityAssertion : public ActivityAssertion {
public:
    RecordingActivityAssertion();

    std::unique_ptr<ActivityToken> begin(const QString &reason) override;

    QStringList events() const { return m_record->events; }
    /// Activities begun and not yet ended.
    int heldCount() const { return m_record->held; }

private:
    struct Record {
        QStringList events;
        int held = 0;
    };
    // Tokens may outlive the recorder.
    std::shared_ptr<Record> m_record;
};
