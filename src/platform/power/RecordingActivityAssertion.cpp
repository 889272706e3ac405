#include "platform/power/RecordingActivityAssertion.h"

using namespace Qt::StringLiterals;

RecordingActivityAssertion::RecordingActivityAssertion()
    : m_record(std::make_shared<Record>())
{
}

std::unique_ptr<ActivityToken> RecordingActivityAssertion::begin(const QString &reason)
{
    m_record->events.append(u"begin "_s + reason);
    ++m_record->held;
    return std::make_unique<ActivityToken>([weak = std::weak_ptr<Record>(m_record), reason] {
        if (auto record = weak.lock()) {
            record->events.append(u"end "_s + reason);
            --record->held;
        }
    });
}
