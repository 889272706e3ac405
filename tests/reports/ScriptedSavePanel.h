#pragma once

#include "platform/documents/SavePanel.h"

#include <QList>

/// A save panel whose answer the test sets: a file, or a cancel. Keeps what it was asked and shown.
class ScriptedSavePanel final : public SavePanel {
public:
    std::optional<QUrl> answer;
    QList<SavePanelRequest> requests;
    QStringList failures;

    void chooseDestination(const SavePanelRequest &request, Answer reply) override
    {
        requests.append(request);
        reply(answer);
    }
    void showSaveFailed(const QString &reason) override { failures.append(reason); }
};
