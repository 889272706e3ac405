#pragma once

#include "ai/AIReportError.h"
#include "ai/views/sheet/ReportSheetTypes.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AIReportService;
class Client;
class Clock;
class ModelContext;
class NotificationCenter;
class Project;
class Settings;
struct ModelChange;

/// The report generation sheet: a personal or team report, a period, a client or project, a
/// layout and three options; how many entries the period holds; and Generate, which closes the
/// sheet and leaves the run to the report service. Writes nothing to the store or the settings.
class ReportGenerationSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its presenter")
    // Choices
    Q_PROPERTY(QString reportType READ reportType NOTIFY changed)
    Q_PROPERTY(QString datePreset READ datePreset NOTIFY changed)
    Q_PROPERTY(QDateTime customStartDate READ customStartDate NOTIFY changed)
    Q_PROPERTY(QDateTime customEndDate READ customEndDate NOTIFY changed)
    Q_PROPERTY(QString presentationStyle READ presentationStyle NOTIFY changed)
    Q_PROPERTY(bool deepAnalysis READ deepAnalysis WRITE setDeepAnalysis NOTIFY changed)
    Q_PROPERTY(bool privacyMode READ privacyMode WRITE setPrivacyMode NOTIFY changed)
    Q_PROPERTY(bool hideFinancials READ hideFinancials WRITE setHideFinancials NOTIFY changed)
    Q_PROPERTY(QString selectedClientId READ selectedClientIdText NOTIFY changed)
    Q_PROPERTY(QString selectedProjectId READ selectedProjectIdText NOTIFY changed)
    // Scope menus
    Q_PROPERTY(QVariantList clients READ clientRows NOTIFY changed)
    Q_PROPERTY(QVariantList projects READ projectRows NOTIFY changed)
    Q_PROPERTY(QString clientMenuLabel READ clientMenuLabel NOTIFY changed)
    Q_PROPERTY(QString projectMenuLabel READ projectMenuLabel NOTIFY changed)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY changed)
    // Derived
    Q_PROPERTY(bool teamAllowed READ teamAllowed NOTIFY changed)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY changed)
    Q_PROPERTY(qint64 cachedEntryCount READ cachedEntryCount NOTIFY changed)
    Q_PROPERTY(QString entryCountText READ entryCountText NOTIFY changed)
    Q_PROPERTY(QStringList customRangeMessages READ customRangeMessages NOTIFY changed)
    Q_PROPERTY(QString validationError READ validationErrorText NOTIFY changed)
    Q_PROPERTY(QString layoutHint READ layoutHint NOTIFY changed)
    // Notices and progress
    Q_PROPERTY(bool rateLimited READ rateLimited NOTIFY changed)
    Q_PROPERTY(QString rateLimitWaitText READ rateLimitWaitText NOTIFY changed)
    Q_PROPERTY(QString rateLimitQuotaText READ rateLimitQuotaText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool errorIsTemporary READ errorIsTemporary NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    static inline const QString alwaysForceRefreshKey = QStringLiteral("aiAlwaysForceRefresh");
    static inline const QString defaultPrivacyModeKey = QStringLiteral("aiDefaultPrivacyMode");
    static inline const QString defaultDeepAnalysisKey = QStringLiteral("aiDefaultDeepAnalysis");
    static inline const QString defaultHideFinancialsKey = QStringLiteral("aiDefaultHideFinancials");

    struct Dependencies {
        ModelContext *context = nullptr;
        AIReportService *service = nullptr;
        NotificationCenter *center = nullptr;
        Settings *settings = nullptr;
        const Clock *clock = nullptr;
        std::function<ReportSheetSession()> session;
        QTimeZone zone = QTimeZone::systemTimeZone();
        QLocale locale;
    };

    explicit ReportGenerationSheetModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ReportGenerationSheetModel() override;

    /// The sheet is shown: option defaults from the settings, the assistant's preset, the count.
    void handleAppear();
    /// Takes a preset handed over (by the assistant) into the choices and clears it.
    void applyPendingPreset();
    /// The signed-in person, their role or the workspace changed.
    void refreshSession();

    Q_INVOKABLE void selectReportType(const QString &raw);
    Q_INVOKABLE void selectDatePreset(const QString &raw);
    /// A picked day counts from its start.
    Q_INVOKABLE void pickCustomStart(const QDateTime &day);
    /// A day before the start is taken as the start's day.
    Q_INVOKABLE void pickCustomEnd(const QDateTime &day);
    Q_INVOKABLE void selectPresentationStyle(const QString &raw);
    /// An empty id chooses "All Clients" (and drops the project).
    Q_INVOKABLE void chooseClient(const QString &id);
    /// An empty id chooses "All Projects"; the client stays.
    Q_INVOKABLE void chooseProject(const QString &id);
    Q_INVOKABLE void clearScope();
    /// Hands the request to the report service and closes the sheet; nothing without a workspace.
    Q_INVOKABLE void generate();
    Q_INVOKABLE void cancel();

    const ReportSheetChoices &choices() const { return m_choices; }
    std::pair<QDateTime, QDateTime> dateRange() const;
    std::vector<Project *> availableProjects() const;
    const std::optional<AIReportError> &generationError() const { return m_generationError; }
    const std::optional<QString> &validationError() const { return m_validationError; }

    QString reportType() const;
    QString datePreset() const;
    QDateTime customStartDate() const { return m_choices.customStart; }
    QDateTime customEndDate() const { return m_choices.customEnd; }
    QString presentationStyle() const;
    bool deepAnalysis() const { return m_choices.deepAnalysis; }
    void setDeepAnalysis(bool on);
    bool privacyMode() const { return m_choices.privacyMode; }
    void setPrivacyMode(bool on);
    bool hideFinancials() const { return m_choices.hideFinancials; }
    void setHideFinancials(bool on);
    QString selectedClientIdText() const;
    QString selectedProjectIdText() const;
    QVariantList clientRows() const;
    QVariantList projectRows() const;
    QString clientMenuLabel() const;
    QString projectMenuLabel() const;
    bool hasScope() const { return m_choices.clientId || m_choices.projectId; }
    bool teamAllowed() const;
    bool canGenerate() const;
    qint64 cachedEntryCount() const { return m_cachedEntryCount; }
    QString entryCountText() const;
    QStringList customRangeMessages() const;
    QString validationErrorText() const { return m_validationError.value_or(QString()); }
    QString layoutHint() const;
    bool rateLimited() const;
    QString rateLimitWaitText() const;
    QString rateLimitQuotaText() const;
    QString errorText() const;
    bool errorIsTemporary() const;
    bool generating() const;
    QString progressText() const;

Q_SIGNALS:
    void changed();
    /// The sheet closes (Cancel, Escape, or Generate).
    void dismissed();

private:
    void validateInputs();
    void updateCachedEntryCount();
    void setClient(const std::optional<QUuid> &clientId);
    void storeChanged(const ModelChange &change);
    std::optional<AIReportError> shownError() const;
    std::vector<Client *> clients() const;
    std::vector<Project *> projects() const;
    Client *selectedClient() const;
    Project *selectedProject() const;
    QDateTime now() const;

    Dependencies m_deps;
    ReportSheetChoices m_choices;
    ReportSheetSession m_session;
    std::optional<AIReportError> m_generationError;
    std::optional<QString> m_validationError;
    qint64 m_cachedEntryCount = 0;
};
