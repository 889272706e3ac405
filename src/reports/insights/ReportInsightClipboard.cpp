#include "reports/insights/ReportInsightClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void ReportInsightClipboard::copyPlainText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}
