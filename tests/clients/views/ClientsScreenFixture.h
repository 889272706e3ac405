#pragma once

// The clients screen's model over the editors' fixture: Ann's "Northwind Studio" against the
// local backend, the store in memory, its days in UTC.
#include "EditorFixture.h"
#include "clients/views/ClientsEnvironment.h"
#include "clients/views/ClientsViewModel.h"

struct ClientsScreenFixture : EditorFixture {
    ClientsViewModel::Services services()
    {
        ClientsViewModel::Services services {&context(), &auth.controller(), sync.get(), &notifications,
            &auth.settings(), &auth.clock(), &auth.client(), environment.get(), QTimeZone::utc()};
        services.scope = [this] { return scope; };
        // The detail's "Invoice" opens the new-invoice sheet, as in the program.
        NewInvoiceSheetModel::Dependencies sheet;
        sheet.context = &context();
        sheet.settings = &auth.settings();
        sheet.clock = &auth.clock();
        sheet.session = [this] {
            return InvoiceSheetSession {
                auth.controller().workspaceId(), auth.controller().authState().userId()};
        };
        services.invoiceSheet = sheet;
        return services;
    }
    /// The session the screen's late answers are checked against; retire it to hand over.
    SessionScope scope;
    std::unique_ptr<ClientsEnvironment> clientsEnvironment = std::make_unique<ClientsEnvironment>(services());

    std::unique_ptr<ClientsViewModel> screen()
    {
        auto model = std::make_unique<ClientsViewModel>(services());
        model->screenShown();
        return model;
    }

    /// Hours tracked on `task` `daysAgo` days back at noon.
    TimeEntry *track(TaskItem *task, int daysAgo, double hours)
    {
        const QDateTime start(auth.clock().now().date().addDays(-daysAgo), QTime(12, 0), QTimeZone::utc());
        TimeEntry *entry = context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = start.addSecs(qint64(hours * 3600)),
            .durationSeconds = hours * 3600,
            .task = task}));
        context().save(QStringLiteral("fixture"));
        return entry;
    }
};
