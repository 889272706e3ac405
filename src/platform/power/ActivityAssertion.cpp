#include "platform/power/ActivityAssertion.h"

ActivityToken::ActivityToken(std::function<void()> release)
    : m_release(std::move(release))
{
}

ActivityToken::~ActivityToken()
{
    end();
}

void ActivityToken::end()
{
    if (auto release = std::exchange(m_release, nullptr))
        release();
}
