#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "estimates/builder/EstimateBuilderMath.h"
#include "estimates/views/EstimateLineListModel.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthController;
class Client;
class ModelContext;
class Project;

/// The estimate builder: recipient and links, title, template, stage rows with milestones,
/// contingency, breakdown and summary, and the save of one new estimate.
class NewEstimateSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EstimatesEnvironment")
    Q_PROPERTY(QString estimateTitle READ estimateTitle WRITE setEstimateTitle NOTIFY formChanged)
    Q_PROPERTY(QString prospectName READ prospectName WRITE setProspectName NOTIFY formChanged)
    Q_PROPERTY(QString scopeNotes READ scopeNotes WRITE setScopeNotes NOTIFY formChanged)
    Q_PROPERTY(QVariantList clientOptions READ clientOptions NOTIFY linksChanged)
    Q_PROPERTY(int selectedClientRow READ selectedClientRow NOTIFY linksChanged)
    Q_PROPERTY(QVariantList projectOptions READ projectOptions NOTIFY linksChanged)
    Q_PROPERTY(int selectedProjectRow READ selectedProjectRow NOTIFY linksChanged)
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templateChanged)
    Q_PROPERTY(QString pendingTemplateTitle READ pendingTemplateTitle NOTIFY templateChanged)
    Q_PROPERTY(QObject *lines READ lines CONSTANT)
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptionList NOTIFY categoryOptionsChanged)
    Q_PROPERTY(QString contingencyHeader READ contingencyHeader NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList contingencyPresets READ contingencyPresets NOTIFY figuresChanged)
    Q_PROPERTY(QVariantList breakdown READ breakdown NOTIFY figuresChanged)
    Q_PROPERTY(bool hasParsedLines READ hasParsedLines NOTIFY figuresChanged)
    Q_PROPERTY(QString totalHoursText READ totalHoursText NOTIFY figuresChanged)
    Q_PROPERTY(QString laborText READ laborText NOTIFY figuresChanged)
    Q_PROPERTY(QString contingencyLabel READ contingencyLabel NOTIFY figuresChanged)
    Q_PROPERTY(QString contingencyAmountText READ contingencyAmountText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY figuresChanged)
    Q_PROPERTY(QString summarySentence READ summarySentence NOTIFY summaryChanged)
    Q_PROPERTY(QString footerMessage READ footerMessage NOTIFY saveStateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY saveStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveStateChanged)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        /// The project to start from; none from the estimates screen.
        Project *project = nullptr;
    };

    explicit NewEstimateSheetModel(const Dependencies &dependencies, QObject *parent = nullptr);

    const QString &estimateTitle() const { return m_estimateTitle; }
    void setEstimateTitle(const QString &title);
    const QString &prospectName() const { return m_prospectName; }
    void setProspectName(const QString &name);
    const QString &scopeNotes() const { return m_scopeNotes; }
    void setScopeNotes(const QString &notes);

    /// "id" and "name" of the workspace's clients not archived, "No linked client" first.
    QVariantList clientOptions() const;
    int selectedClientRow() const;
    /// The workspace's projects not archived, narrowed to the linked client; "No linked project" first.
    QVariantList projectOptions() const;
    int selectedProjectRow() const;
    Q_INVOKABLE void chooseClient(int row);
    Q_INVOKABLE void chooseProject(int row);

    /// "raw", "title" and "selected" per template.
    QVariantList templates() const;
    /// Applies a template; once the rows were edited it asks first (`pendingTemplateTitle`), and the
    /// chosen template over unchanged rows does nothing.
    Q_INVOKABLE void selectTemplate(const QString &raw);
    Q_INVOKABLE void confirmTemplate();
    Q_INVOKABLE void cancelTemplate();
    QString pendingTemplateTitle() const;

    EstimateLineListModel *lines() const { return m_lines; }
    std::vector<ProjectEstimateCategoryBudget> categoryOptions() const;
    /// "key", "name" and "colorHex" per option.
    QVariantList categoryOptionList() const;
    Q_INVOKABLE void setDescription(int row, const QString &text);
    Q_INVOKABLE void setCategory(int row, int optionRow);
    Q_INVOKABLE void setHours(int row, const QString &text);
    Q_INVOKABLE void setRate(int row, const QString &text);
    Q_INVOKABLE void setMilestoneTitle(int row, const QString &text);
    Q_INVOKABLE void setMilestoneDate(int row, const QDateTime &date);
    Q_INVOKABLE void addStage();
    Q_INVOKABLE void removeStage(int row);
    Q_INVOKABLE void addMilestone(int row);
    Q_INVOKABLE void removeMilestone(int row);

    const QString &contingencyText() const { return m_contingencyText; }
    /// Through the presets and templates only; any text is still read and validated.
    void setContingencyText(const QString &text);
    Q_INVOKABLE void chooseContingency(int percent);
    QString contingencyHeader() const;
    /// "label" and "selected" per preset.
    QVariantList contingencyPresets() const;
    /// "colorHex", "share" (of the labour, at least 1) and "legend" per parsed stage.
    QVariantList breakdown() const;
    bool hasParsedLines() const;
    EstimateBuilderMath::Totals totals() const;
    QString totalHoursText() const;
    QString laborText() const;
    QString contingencyLabel() const;
    QString contingencyAmountText() const;
    QString totalText() const;
    QString summarySentence() const;
    QString moneyText(const Decimal &amount) const;
    /// The workspace's currency, in which the estimate is written.
    QString currency() const;

    const std::optional<QString> &validationMessage() const { return m_validationMessage; }
    /// The validation message, else the last save failure.
    QString footerMessage() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    /// Saves one new estimate and emits `finished`; a failed save keeps every input and says why.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void formChanged();
    void linksChanged();
    void templateChanged();
    void categoryOptionsChanged();
    void figuresChanged();
    void summaryChanged();
    void saveStateChanged();
    void finished();

private:
    Project *selectedProject() const;
    Client *selectedClient() const;
    std::vector<Client *> availableClients() const;
    std::vector<Project *> availableProjects() const;
    void applyTemplate(EstimateBuilderTemplate t);
    EstimateLineDraft blankLine(const QString &description) const;
    QString defaultStageRateText() const;
    void validate();
    void linesEdited();
    void selectedProjectChanged();
    std::optional<QUuid> currentWorkspace() const;

    ModelContext *m_context;
    QPointer<AuthController> m_auth;
    EstimateLineListModel *m_lines;
    QString m_estimateTitle;
    QString m_prospectName;
    QString m_scopeNotes;
    std::optional<QUuid> m_selectedClientId;
    std::optional<QUuid> m_selectedProjectId;
    EstimateBuilderTemplate m_selectedTemplate = EstimateBuilderTemplate::WebDevelopment;
    std::optional<EstimateBuilderTemplate> m_pendingTemplate;
    std::vector<EstimateLineDraft> m_appliedRows;
    QString m_contingencyText = QStringLiteral("15");
    std::optional<QString> m_validationMessage;
    QString m_saveError;
    bool m_isSaving = false;
};
