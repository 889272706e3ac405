#pragma once

#include "ai/AIReportError.h"

#include <QString>

#include <optional>

/// Where a generation stands, with the text the screens show for it.
class AIReportProgressStage {
public:
    enum class Kind {
        Idle,
        Validating,
        Authenticating,
        FetchingData,
        AnalyzingData,
        GeneratingInsights,
        StoringReport,
        Completed,
        Failed,
        Retrying,
    };

    AIReportProgressStage(Kind kind = Kind::Idle)
        : m_kind(kind)
    {
    }
    static AIReportProgressStage failed(const AIReportError &error);
    static AIReportProgressStage retrying(int attempt, int maxAttempts, double after);

    Kind kind() const { return m_kind; }
    /// The error of `Failed`.
    const std::optional<AIReportError> &error() const { return m_error; }
    int attempt() const { return m_attempt; }
    int maxAttempts() const { return m_maxAttempts; }
    double after() const { return m_after; }

    /// "Ready", "Validating parameters…", "Failed: …", "Retrying (attempt 1/3) in 2s…"
    QString displayText() const;
    /// A generation is under way: every stage but idle, completed and failed.
    bool isActive() const;

    bool operator==(const AIReportProgressStage &other) const;

private:
    Kind m_kind;
    std::optional<AIReportError> m_error;
    int m_attempt = 0;
    int m_maxAttempts = 0;
    double m_after = 0;
};
