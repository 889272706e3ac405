#pragma once

// An in-memory store of reports and templates, and reports made with only the values a case
// names.
#include "models/AIReport.h"
#include "models/AIReportTemplate.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTimeZone>

struct ReportSheetsFixture {
    std::unique_ptr<ModelContainer> store
        = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport, AIReportTemplate>());

    ModelContext &context() { return store->mainContext(); }

    static QDateTime at(const char *iso)
    {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    }

    /// A personal full-portfolio report of 2–8 March 2026 (UTC noon), unless `values` says otherwise.
    AIReport *report(const QString &title, AIReport::Values values = {})
    {
        values.title = title;
        if (values.reportType.isEmpty())
            values.reportType = QStringLiteral("user");
        if (!values.dateStart.isValid())
            values.dateStart = at("2026-03-02T12:00:00.000Z");
        if (!values.dateEnd.isValid())
            values.dateEnd = at("2026-03-08T12:00:00.000Z");
        if (values.workspaceId.isNull())
            values.workspaceId = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
        if (values.content.isEmpty())
            values.content = QStringLiteral("# Heading\n\nThe week went to the site launch.");
        if (values.modelUsed.isEmpty())
            values.modelUsed = QStringLiteral("default");
        AIReport *stored = context().insert(AIReport::make(std::move(values)));
        context().save(QStringLiteral("fixture"));
        return stored;
    }
};
