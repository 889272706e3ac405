#pragma once

#include "estimates/ExtractedEstimateData.h"
#include "estimates/ingest/EstimateIngestState.h"
#include "estimates/views/EstimateRowsModel.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class AuthController;
class FileAccess;
class FilePicker;
class ModelContext;
class Project;
class SupabaseClient;

/// The four-step ingest of an estimate document into one project: choose a file, review the digest's
/// work-category figures, review the line items, save the budgets as a new estimate.
class EstimateIngestSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EstimatesEnvironment")
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)
    Q_PROPERTY(QString processingError READ processingError NOTIFY processingChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY processingChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY processingChanged)
    Q_PROPERTY(QString rawText READ rawText NOTIFY processingChanged)
    Q_PROPERTY(QObject *categoryRows READ categoryRows CONSTANT)
    Q_PROPERTY(QObject *lineItems READ lineItems CONSTANT)
    Q_PROPERTY(QStringList categoryNames READ categoryNames CONSTANT)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY figuresChanged)
    Q_PROPERTY(QString budgetCountText READ budgetCountText NOTIFY figuresChanged)
    Q_PROPERTY(QString lineItemCountText READ lineItemCountText NOTIFY figuresChanged)
    Q_PROPERTY(QString saveMessage READ saveMessage NOTIFY figuresChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY figuresChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY figuresChanged)

public:
    struct Dependencies {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        SupabaseClient *client = nullptr;
        FilePicker *filePicker = nullptr;
        std::shared_ptr<FileAccess> fileAccess;
        Project *project = nullptr;
        std::chrono::milliseconds digestTimeout {45000};
    };

    explicit EstimateIngestSheetModel(const Dependencies &dependencies, QObject *parent = nullptr);
    ~EstimateIngestSheetModel() override;

    int step() const { return int(m_step); }
    QVariantList steps() const;
    bool isProcessing() const { return m_isProcessing; }
    const QString &processingError() const { return m_processingError; }
    QString fileName() const;
    bool canContinue() const { return m_extracted.has_value(); }
    QString rawText() const { return m_extracted ? m_extracted->rawText : QString(); }
    EstimateRowsModel *categoryRows() const { return m_categoryRows; }
    EstimateRowsModel *lineItems() const { return m_lineItems; }
    QStringList categoryNames() const;
    /// "title", "icon" and "value" of the four summary tiles.
    QVariantList tiles() const;
    QString budgetCountText() const;
    QString lineItemCountText() const;
    /// A number that does not read, else the last save failure.
    QString saveMessage() const;
    bool canSave() const;
    bool isSaving() const { return m_isSaving; }
    const EstimateIngestState &state() const { return m_state; }
    /// The work categories offered: the workspace's activity categories, else six defaults.
    std::vector<ProjectEstimateCategoryBudget> availableCategoryBudgets() const;
    /// The document's currency: the digest's code, else the parser's one sign, else "USD".
    QString currency() const;

    Q_INVOKABLE void chooseDocument();
    /// Loads, digests (or parses locally) and fills the review; the step moves on when it worked.
    Q_INVOKABLE void processDocument(const QUrl &url);
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void setCategoryHours(int row, const QString &text);
    Q_INVOKABLE void setCategoryAmount(int row, const QString &text);
    Q_INVOKABLE void setLineName(int row, const QString &text);
    Q_INVOKABLE void setLineCategory(int row, int categoryIndex);
    Q_INVOKABLE void setLineHours(int row, const QString &text);
    Q_INVOKABLE void setLineSelected(int row, bool selected);
    /// Only on the save step; a failed save keeps the sheet open and says why.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void stepChanged();
    void processingChanged();
    void figuresChanged();
    void finished();

private:
    QCoro::Task<> ingest(QUrl url);
    QCoro::Task<ExtractedEstimateData> extract(QString text);
    void refreshRows();
    void setStep(EstimateImportStep step);

    ModelContext *m_context;
    QPointer<AuthController> m_auth;
    QPointer<SupabaseClient> m_client;
    QPointer<FilePicker> m_filePicker;
    std::shared_ptr<FileAccess> m_fileAccess;
    ModelRef<Project> m_project;
    std::chrono::milliseconds m_digestTimeout;
    EstimateRowsModel *m_categoryRows;
    EstimateRowsModel *m_lineItems;
    EstimateImportStep m_step = EstimateImportStep::ImportDocument;
    QUrl m_selectedFile;
    std::optional<ExtractedEstimateData> m_extracted;
    EstimateIngestState m_state;
    bool m_isProcessing = false;
    QString m_processingError;
    bool m_isSaving = false;
    QString m_saveError;
    quint64 m_load = 0;
};
