#pragma once

#include "estimates/views/EstimateIngestSheetModel.h"
#include "estimates/views/EstimatesListModel.h"
#include "estimates/views/NewEstimateSheetModel.h"
#include "platform/documents/FilePicker.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class AuthController;
class FileAccess;
class ModelContext;
class SupabaseClient;

/// What the estimate screens are made with, and where they are made: the list, the builder and the
/// ingest sheet for a project.
class EstimatesEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(EstimatesListModel *estimatesList READ estimatesList CONSTANT)
    Q_PROPERTY(QObject *filePicker READ qmlFilePicker CONSTANT)

public:
    struct Services {
        ModelContext *context = nullptr;
        AuthController *auth = nullptr;
        SupabaseClient *client = nullptr;
        /// The open panel; the QML one when none is given.
        FilePicker *filePicker = nullptr;
        std::shared_ptr<FileAccess> fileAccess;
        std::chrono::milliseconds digestTimeout {45000};
    };

    explicit EstimatesEnvironment(const Services &services, QObject *parent = nullptr);
    ~EstimatesEnvironment() override;

    EstimatesListModel *estimatesList() const { return m_list; }
    /// The QML open panel's end, when the environment made its own.
    QmlFilePicker *qmlFilePicker() const;

    /// A builder starting without a project, owned by `parent`.
    Q_INVOKABLE NewEstimateSheetModel *newEstimateSheet(QObject *parent);
    /// The ingest sheet of the project with this id; none when it is not in the store.
    Q_INVOKABLE EstimateIngestSheetModel *ingestSheet(const QString &projectId, QObject *parent);

private:
    Services m_services;
    EstimatesListModel *m_list;
    QPointer<FilePicker> m_picker;
};
