#pragma once

#include "ai/AIReportPreferences.h"
#include "platform/store/ModelRef.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AIReport;
class Clock;
class QPrinter;
class QWindow;
class ReportScrollTracker;
class ReportSectionIndexModel;
class ReportVisualizationModel;
class TimeEntry;

/// One stored AI report as its content view shows it: the metadata header, title and summary,
/// the "Time Breakdown" of the given entries, the document in section cards with its "On this
/// page" index kept in step with the scroll position, and the exports (Markdown, copy).
class AIReportContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports screen")
    Q_MOC_INCLUDE("ai/views/report/ReportScrollTracker.h")
    Q_MOC_INCLUDE("ai/views/report/ReportSectionIndexModel.h")
    Q_MOC_INCLUDE("ai/views/report/ReportVisualizationModel.h")
    Q_MOC_INCLUDE(<QWindow>)
    Q_PROPERTY(QString badgeText READ badgeText CONSTANT)
    Q_PROPERTY(QString badgeIcon READ badgeIcon CONSTANT)
    /// {text, icon, tone: "" | "orange" | "blue"} in the order the header shows them.
    Q_PROPERTY(QVariantList facts READ facts CONSTANT)
    Q_PROPERTY(QString factsAccessibleName READ factsAccessibleName CONSTANT)
    Q_PROPERTY(bool hasQuality READ hasQuality CONSTANT)
    Q_PROPERTY(QString qualityText READ qualityText CONSTANT)
    /// "high" (green), "medium" (orange) or "low" (red).
    Q_PROPERTY(QString qualityTier READ qualityTier CONSTANT)
    Q_PROPERTY(QString qualityIcon READ qualityIcon CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasSummary READ hasSummary CONSTANT)
    Q_PROPERTY(QString summaryRichText READ summaryRichText CONSTANT)
    /// None when the report's period has no entries: then no charts.
    Q_PROPERTY(ReportVisualizationModel *visualization READ visualization NOTIFY visualizationChanged)
    Q_PROPERTY(QVariantList preface READ preface CONSTANT)
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    Q_PROPERTY(int cardCount READ cardCount CONSTANT)
    Q_PROPERTY(bool hasPreface READ hasPreface CONSTANT)
    Q_PROPERTY(bool hasSections READ hasSections CONSTANT)
    Q_PROPERTY(ReportSectionIndexModel *index READ index CONSTANT)
    Q_PROPERTY(ReportScrollTracker *tracker READ tracker CONSTANT)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(bool showExportSuccess READ showExportSuccess NOTIFY showExportSuccessChanged)
    Q_PROPERTY(QString exportFormatName READ exportFormatName NOTIFY showExportSuccessChanged)
    Q_PROPERTY(bool showCopied READ showCopied NOTIFY showCopiedChanged)
    /// The reason of the last failed save; empty when the alert is not shown.
    Q_PROPERTY(QString saveFailedReason READ saveFailedReason NOTIFY saveFailedReasonChanged)

public:
    enum ExportFormat {
        Pdf = int(AIReportExportPreference::Pdf),
        Markdown = int(AIReportExportPreference::Markdown)
    };
    Q_ENUM(ExportFormat)

    using LinkOpener = std::function<bool(const QUrl &)>;
    /// Shows the print dialog for `printer`; true when the person chose to print.
    using PrintDialogRunner = std::function<bool(QPrinter &printer, QWindow *parent)>;

    /// `entries` are those of the report's period, read once here.
    AIReportContentModel(AIReport *report, const QList<TimeEntry *> &entries, QObject *parent = nullptr);
    ~AIReportContentModel() override;

    /// The period's entries changed: only the breakdown is made again, so the reader keeps the
    /// place, the index and an open save panel.
    void setEntries(const QList<TimeEntry *> &entries);

    /// How an http(s) link leaves the program; the browser when not set.
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    /// The clock the "Copied" confirmation's time runs on; real time when not set (tests move it).
    void setClock(const Clock *clock) { m_clock = clock; }
    /// The print dialog and the printer it sets up; the system's dialog and the program's shared
    /// printer when not set.
    void setPrinting(PrintDialogRunner dialog, QPrinter *printer);

    QString badgeText() const { return m_isTeam ? QStringLiteral("Team") : QStringLiteral("Personal"); }
    QString badgeIcon() const { return m_isTeam ? QStringLiteral("buildings") : QStringLiteral("user"); }
    QVariantList facts() const { return m_facts; }
    QString factsAccessibleName() const { return m_factsAccessibleName; }
    bool hasQuality() const { return m_quality.has_value(); }
    QString qualityText() const;
    QString qualityTier() const;
    QString qualityIcon() const;
    QString title() const { return m_title; }
    bool hasSummary() const { return !m_summaryRichText.isEmpty(); }
    QString summaryRichText() const { return m_summaryRichText; }
    ReportVisualizationModel *visualization() const { return m_visualization; }
    QVariantList preface() const { return m_preface; }
    QVariantList cards() const { return m_cards; }
    int cardCount() const { return int(m_cards.size()); }
    bool hasPreface() const { return !m_preface.isEmpty(); }
    bool hasSections() const { return m_hasSections; }
    ReportSectionIndexModel *index() const { return m_index; }
    ReportScrollTracker *tracker() const { return m_tracker; }
    bool isExporting() const { return m_isExporting; }
    bool showExportSuccess() const { return m_showExportSuccess; }
    QString exportFormatName() const { return m_exportFormatName; }
    bool showCopied() const { return m_showCopied; }
    QString saveFailedReason() const { return m_saveFailedReason; }

    /// The suggested name of the save panel.
    Q_INVOKABLE QString suggestedFileName(int format) const;
    /// That name in the user's documents folder.
    Q_INVOKABLE QUrl suggestedFileUrl(int format) const;
    /// The window the save panel is shown over; none for an application-modal panel.
    Q_INVOKABLE QWindow *presentationWindow() const;
    /// Disables both save buttons while the panel is open.
    Q_INVOKABLE void beginExport();
    /// The end of the save panel: an empty location means it was cancelled.
    Q_INVOKABLE void finishExport(int format, const QUrl &location);
    Q_INVOKABLE void dismissSaveFailed();
    /// The print dialog, then the report on paper. The number of pages printed.
    Q_INVOKABLE int print();
    /// Puts the display content on the clipboard as plain text.
    Q_INVOKABLE void copy();
    /// Opens a clicked link when it is an http(s) address; anything else stays text.
    Q_INVOKABLE bool openLink(const QString &link);

    static QString qualityTextFor(double score);
    static QString qualityTierFor(double score);

Q_SIGNALS:
    void visualizationChanged();
    void isExportingChanged();
    void showExportSuccessChanged();
    void showCopiedChanged();
    void saveFailedReasonChanged();

private:
    void keepEntries(const QList<TimeEntry *> &entries);
    ReportVisualizationModel *makeVisualization(const AIReport &report, const QList<TimeEntry *> &entries);
    void setExporting(bool exporting);
    void setCopied(bool copied);

    ModelRef<AIReport> m_report;
    /// What the PDF counts: the entries the view was made with, while they exist.
    QList<ModelRef<TimeEntry>> m_entries;
    PrintDialogRunner m_printDialog;
    QPrinter *m_printer = nullptr;
    bool m_isTeam = false;
    QVariantList m_facts;
    QString m_factsAccessibleName;
    std::optional<double> m_quality;
    QString m_title;
    QString m_summaryRichText;
    ReportVisualizationModel *m_visualization = nullptr;
    QVariantList m_preface;
    QVariantList m_cards;
    bool m_hasSections = false;
    ReportSectionIndexModel *m_index;
    ReportScrollTracker *m_tracker;
    bool m_isExporting = false;
    bool m_showExportSuccess = false;
    QString m_exportFormatName;
    bool m_showCopied = false;
    const Clock *m_clock = nullptr;
    QString m_saveFailedReason;
    LinkOpener m_opener;
};
