#include "ai/AIReportProgressStage.h"

using namespace Qt::StringLiterals;

AIReportProgressStage AIReportProgressStage::failed(const AIReportError &error)
{
    AIReportProgressStage stage(Kind::Failed);
    stage.m_error = error;
    return stage;
}

AIReportProgressStage AIReportProgressStage::retrying(int attempt, int maxAttempts, double after)
{
    AIReportProgressStage stage(Kind::Retrying);
    stage.m_attempt = attempt;
    stage.m_maxAttempts = maxAttempts;
    stage.m_after = after;
    return stage;
}

QString AIReportProgressStage::displayText() const
{
    switch (m_kind) {
    case Kind::Idle:
        return u"Ready"_s;
    case Kind::Validating:
        return u"Validating parameters…"_s;
    case Kind::Authenticating:
        return u"Authenticating…"_s;
    case Kind::FetchingData:
        return u"Fetching time entries…"_s;
    case Kind::AnalyzingData:
        return u"Analyzing patterns…"_s;
    case Kind::GeneratingInsights:
        return u"Generating insights…"_s;
    case Kind::StoringReport:
        return u"Storing report…"_s;
    case Kind::Completed:
        return u"Report generated"_s;
    case Kind::Failed:
        return u"Failed: "_s + (m_error ? m_error->description() : QString());
    case Kind::Retrying:
        return u"Retrying (attempt %1/%2) in %3s…"_s.arg(m_attempt).arg(m_maxAttempts).arg(qint64(m_after));
    }
    return {};
}

bool AIReportProgressStage::isActive() const
{
    switch (m_kind) {
    case Kind::Idle:
    case Kind::Completed:
    case Kind::Failed:
        return false;
    default:
        return true;
    }
}

bool AIReportProgressStage::operator==(const AIReportProgressStage &other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == Kind::Failed)
        return m_error == other.m_error;
    if (m_kind == Kind::Retrying)
        return m_attempt == other.m_attempt && m_maxAttempts == other.m_maxAttempts
            && m_after == other.m_after;
    return true;
}
