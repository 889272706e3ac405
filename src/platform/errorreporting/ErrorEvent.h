#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

/// A failure as the reporter sees it: the error's type name and its description.
struct ReportedError {
    QString type;
    QString description;
};

using FailureDetails = QMap<QString, QString>;

/// Builds and inspects report events, kept as JSON in the shape the collector expects.
namespace ErrorEvent {

QJsonObject failure(const ReportedError &error);
QJsonObject message(const QString &text);

/// Tags the event with the context name and puts the details (plus the context) in the "velto" block.
void setAppContext(QJsonObject &event, const FailureDetails &details, const QString &context);

/// Server failures of the work-management function and of authentication are expected noise.
bool isIgnoredServerError(const QJsonObject &event);

} // namespace ErrorEvent
