#pragma once

#include "models/ServerBaseText.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

/// One AI-generated report about tracked time: its text, the scope and days it covers, how it was
/// made, and whether the backend's `ai_reports` table holds it. Written once by its generation,
/// afterwards only archived there; a row the server changed is merged field by field.
class AIReport : public Model<AIReport> {
public:
    /// The values of a new report; what is left out takes the default shown.
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> supabaseId = std::nullopt;
        QUuid workspaceId = {};
        QUuid userId = {};
        QString reportType = {};
        QString title = {};
        QString content = {};
        std::optional<QString> summary = std::nullopt;
        QDateTime dateStart = {};
        QDateTime dateEnd = {};
        std::optional<QUuid> clientId = std::nullopt;
        std::optional<QString> clientName = std::nullopt;
        std::optional<QUuid> projectId = std::nullopt;
        std::optional<QString> projectName = std::nullopt;
        QString modelUsed = {};
        std::optional<qint64> generationMs = std::nullopt;
        std::optional<qint64> inputTokens = std::nullopt;
        std::optional<qint64> outputTokens = std::nullopt;
        std::optional<double> estimatedCost = std::nullopt;
        bool isDeepAnalysis = false;
        bool privacyMode = false;
        int templateVersion = 1;
        bool isArchived = false;
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
        std::optional<QDateTime> updatedAt = std::nullopt; ///< now when left out
        bool isSyncedToCloud = false;
        bool syncPending = false;
        std::optional<QString> syncError = std::nullopt;
        std::optional<double> qualityScore = std::nullopt;
        std::optional<QString> actualModelUsed = std::nullopt;
        bool wasModelFallback = false;
        QString serverBase = {};
    };

    static std::shared_ptr<AIReport> make(Values values);
    static const Entity &entity();

    /// The backend row's id once the backend holds the report (then equal to `id`).
    const std::optional<QUuid> &supabaseId() const { return m_supabaseId; }
    void setSupabaseId(const std::optional<QUuid> &id) { assign(m_supabaseId, id); }
    const QUuid &workspaceId() const { return m_workspaceId; }
    const QUuid &userId() const { return m_userId; }
    /// The raw text of an AIReportType.
    const QString &reportType() const { return m_reportType; }
    void setReportType(const QString &type) { assign(m_reportType, type); }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { assign(m_title, title); }
    /// As the backend delivered it: Markdown, at times a JSON document; show displayContent().
    const QString &content() const { return m_content; }
    void setContent(const QString &content) { assign(m_content, content); }
    const std::optional<QString> &summary() const { return m_summary; }
    void setSummary(const std::optional<QString> &summary) { assign(m_summary, summary); }
    const QDateTime &dateStart() const { return m_dateStart; }
    void setDateStart(const QDateTime &at) { assign(m_dateStart, at); }
    const QDateTime &dateEnd() const { return m_dateEnd; }
    void setDateEnd(const QDateTime &at) { assign(m_dateEnd, at); }
    const std::optional<QUuid> &clientId() const { return m_clientId; }
    void setClientId(const std::optional<QUuid> &id) { assign(m_clientId, id); }
    const std::optional<QString> &clientName() const { return m_clientName; }
    void setClientName(const std::optional<QString> &name) { assign(m_clientName, name); }
    const std::optional<QUuid> &projectId() const { return m_projectId; }
    void setProjectId(const std::optional<QUuid> &id) { assign(m_projectId, id); }
    const std::optional<QString> &projectName() const { return m_projectName; }
    void setProjectName(const std::optional<QString> &name) { assign(m_projectName, name); }
    const QString &modelUsed() const { return m_modelUsed; }
    const std::optional<qint64> &generationMs() const { return m_generationMs; }
    const std::optional<qint64> &inputTokens() const { return m_inputTokens; }
    const std::optional<qint64> &outputTokens() const { return m_outputTokens; }
    const std::optional<double> &estimatedCost() const { return m_estimatedCost; }
    bool isDeepAnalysis() const { return m_isDeepAnalysis; }
    bool privacyMode() const { return m_privacyMode; }
    /// The report kind: 2 client deep dive, 3 project execution, any other full portfolio.
    int templateVersion() const { return m_templateVersion; }
    void setTemplateVersion(int version) { assign(m_templateVersion, version); }
    bool isArchived() const { return m_isArchived; }
    void setArchived(bool archived) { assign(m_isArchived, archived); }
    const QDateTime &createdAt() const { return m_createdAt; }
    /// The server's `updated_at` of the row last applied, or the time of the last change here.
    const QDateTime &updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime &at) { assign(m_updatedAt, at); }
    bool isSyncedToCloud() const { return m_isSyncedToCloud; }
    void setSyncedToCloud(bool synced) { assign(m_isSyncedToCloud, synced); }
    /// Still to be inserted in the backend.
    bool syncPending() const { return m_syncPending; }
    void setSyncPending(bool pending) { assign(m_syncPending, pending); }
    const std::optional<QString> &syncError() const { return m_syncError; }
    void setSyncError(const std::optional<QString> &error) { assign(m_syncError, error); }
    const std::optional<double> &qualityScore() const { return m_qualityScore; }
    const std::optional<QString> &actualModelUsed() const { return m_actualModelUsed; }
    bool wasModelFallback() const { return m_wasModelFallback; }
    /// The row's values last agreed with the server (ServerBase text); empty before the first.
    QString serverBase() const { return m_serverBase.text(); }
    bool hasServerBase() const { return !m_serverBase.isEmpty(); }
    void setServerBase(const QString &base) { assign(m_serverBase, base); }
    /// The base as held, for a merge that compares and replaces it without making its text.
    const ServerBaseText &heldServerBase() const { return m_serverBase; }
    void setHeldServerBase(const ServerBaseText &base) { assign(m_serverBase, base); }
    /// When this device last changed each synced field, kept by the sync layer (FieldChangeTimes);
    /// empty when nothing waits.
    const QString &fieldChangeTimes() const { return m_fieldChangeTimes; }
    void setFieldChangeTimes(const QString &times) { assign(m_fieldChangeTimes, times); }

    /// "3 Mar 2025 – 9 Mar 2025", in the user's locale and time zone.
    QString formattedDateRange() const;
    /// "—" without a time, "999ms" below a second, "2.5s" from one second on.
    QString formattedGenerationTime() const;
    /// The content as Markdown.
    QString displayContent() const;

    /// The stored text as Markdown: a JSON body is rendered, anything else comes back unchanged.
    static QString normalizedMarkdown(const QString &text);
    /// The project name when not blank, else the client name when not blank, else "All".
    static QString scopeLabel(
        const std::optional<QString> &clientName, const std::optional<QString> &projectName);
    /// "Project Execution" for 3, "Client Deep Dive" for 2, "Full Portfolio" for any other kind.
    static QString kindTitle(int templateVersion);
    /// Kind, scope, first and last day joined by " - ", the days as "d MMM yyyy" in the user's
    /// locale and time zone.
    static QString titleFor(int templateVersion, const std::optional<QString> &clientName,
        const std::optional<QString> &projectName, const QDateTime &start, const QDateTime &end);

private:
    std::optional<QUuid> m_supabaseId;
    QUuid m_workspaceId;
    QUuid m_userId;
    QString m_reportType;
    QString m_title;
    QString m_content;
    std::optional<QString> m_summary;
    QDateTime m_dateStart;
    QDateTime m_dateEnd;
    std::optional<QUuid> m_clientId;
    std::optional<QString> m_clientName;
    std::optional<QUuid> m_projectId;
    std::optional<QString> m_projectName;
    QString m_modelUsed;
    std::optional<qint64> m_generationMs;
    std::optional<qint64> m_inputTokens;
    std::optional<qint64> m_outputTokens;
    std::optional<double> m_estimatedCost;
    bool m_isDeepAnalysis = false;
    bool m_privacyMode = false;
    int m_templateVersion = 1;
    bool m_isArchived = false;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_isSyncedToCloud = false;
    bool m_syncPending = false;
    std::optional<QString> m_syncError;
    std::optional<double> m_qualityScore;
    std::optional<QString> m_actualModelUsed;
    bool m_wasModelFallback = false;
    ServerBaseText m_serverBase;
    QString m_fieldChangeTimes;
};
