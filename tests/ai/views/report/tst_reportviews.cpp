// The report as a person reads it, offscreen, light and dark: the worked example, every block
// kind, each layout's time breakdown, the index following the scroll and jumping to a section,
// hostile reports that must load nothing and open only web links, big tables, the toast and
// "Copied". Screenshots land in the build folder; any QML warning fails.
#include "EventLoopWaits.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "LoopbackHttpResponder.h"
#include "ReportFixture.h"
#include "ai/views/report/AIReportContentModel.h"
#include "ai/views/report/ReportScrollTracker.h"
#include "ai/views/report/ReportSectionIndexModel.h"

#include <QBuffer>
#include <QPrinter>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_AIReportPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray contentQml = "import Velto.AIReport\nAIReportContentView { }\n";

QString fixtureText(const QString &name)
{
    QFile file(QStringLiteral(VELTO_REPORT_FIXTURES) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

QString scheme(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

QList<QQuickItem *> itemsNamed(QQuickItem *from, const QString &name)
{
    QList<QQuickItem *> found;
    if (from->objectName() == name && from->isVisible())
        found.append(from);
    for (QQuickItem *child : from->childItems())
        found.append(itemsNamed(child, name));
    return found;
}

} // namespace

class ReportViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<ReportFixture> data;
    std::unique_ptr<AIReportContentModel> model;
    QList<QUrl> opened;

    std::unique_ptr<QQuickView> show(AIReport *report, QSize size = {980, 760})
    {
        model = std::make_unique<AIReportContentModel>(report, data->entries());
        model->setLinkOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        auto view = kit.show(contentQml, size, {{u"model"_s, QVariant::fromValue(model.get())}});
        // Every title has reported its place once the layout settled.
        if (view && !QTest::qWaitFor([&view] {
                return KitViewFixture::item(*view, u"documentRenderer"_s)->property("complete").toBool();
            }))
            return nullptr;
        return view;
    }

    AIReport *report(const QString &content, AIReport::Values values = {})
    {
        values.content = content;
        if (values.title.isEmpty())
            values.title = u"March in review"_s;
        return data->report(std::move(values));
    }

    static void scrollTo(QQuickView &view, double y)
    {
        QQuickItem *scroll = KitViewFixture::item(view, u"reportScroll"_s);
        const double most = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::clamp(y, 0.0, std::max(0.0, most)));
        // Laid out and drawn where it now stands.
        QVERIFY(FrameWaits::waitForSettledFrame(view));
    }

    /// Projects of several clients with entries over a week.
    void addWork(int clients, int tasksPerClient)
    {
        static const QStringList colors {u"#F97316"_s, u"#2563EB"_s, u"#16A34A"_s, u"#9333EA"_s, u"#DB2777"_s,
            u"#0891B2"_s, u"#CA8A04"_s, u"#DC2626"_s, u"#4F46E5"_s, u"#059669"_s, u"#7C3AED"_s, u"#EA580C"_s};
        for (int c = 0; c < clients; ++c) {
            Client *client = data->client(u"Client %1"_s.arg(c + 1));
            Project *project = data->project(u"Project %1"_s.arg(c + 1), colors[c % colors.size()], client);
            for (int t = 0; t < tasksPerClient; ++t) {
                TaskItem *task = data->task(u"Task %1.%2"_s.arg(c + 1).arg(t + 1), project);
                data->entry(task, ReportFixture::at(3, 1 + (c + t) % 3, 9), 0.5 + (c * 7 + t * 3) % 9 * 0.5,
                    t % 3 != 0);
            }
        }
        data->save();
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        data = std::make_unique<ReportFixture>();
        opened.clear();
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        model.reset();
        data.reset();
    }

    void documents_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("fixture");
        for (const bool dark : {false, true}) {
            for (const QString &name : {u"worked-example.md"_s, u"every-block.md"_s, u"tables.md"_s})
                QTest::addRow("%s %s", qPrintable(name), qPrintable(scheme(dark))) << dark << name;
        }
    }
    void documents()
    {
        QFETCH(bool, dark);
        QFETCH(QString, fixture);
        KitViewFixture::applyScheme(dark);
        auto view = show(report(fixtureText(fixture),
            {.summary = u"A **busy** month with one overdue invoice."_s,
                .generationMs = 4200,
                .isDeepAnalysis = true,
                .privacyMode = true,
                .qualityScore = 0.86}));
        QVERIFY(view);
        QVERIFY(KitViewFixture::item(*view, u"sectionIndex"_s)->isVisible());
        QCOMPARE(KitViewFixture::item(*view, u"qualityText"_s)->property("text").toString(), u"86%"_s);
        const QString base = fixture.section(u'.', 0, 0);
        KitViewFixture::save(*view, u"report-%1-%2.png"_s.arg(base, scheme(dark)));
        if (fixture == u"every-block.md"_s) {
            QCOMPARE(itemsNamed(view->rootObject(), u"suggestedActionsBadge"_s).size(), 1);
            QCOMPARE(itemsNamed(view->rootObject(), u"reportTableRow"_s).size(), 3);
            scrollTo(*view, 5000);
            KitViewFixture::save(*view, u"report-%1-end-%2.png"_s.arg(base, scheme(dark)));
        }
    }

    void profiles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("templateVersion");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("name");
        for (const bool dark : {false, true}) {
            QTest::addRow("portfolio %s", qPrintable(scheme(dark))) << dark << 1 << 12 << 1 << u"portfolio"_s;
            QTest::addRow("deep dive %s", qPrintable(scheme(dark))) << dark << 2 << 1 << 25 << u"deepdive"_s;
            QTest::addRow("project %s", qPrintable(scheme(dark))) << dark << 3 << 2 << 3 << u"project"_s;
            QTest::addRow("all zero %s", qPrintable(scheme(dark))) << dark << 3 << 0 << 0 << u"zero"_s;
        }
    }
    void profiles()
    {
        QFETCH(bool, dark);
        QFETCH(int, templateVersion);
        QFETCH(int, clients);
        QFETCH(int, tasks);
        QFETCH(QString, name);
        KitViewFixture::applyScheme(dark);
        addWork(clients, tasks);
        if (clients == 0) {
            data->entry(data->task(u"Idle"_s), ReportFixture::at(3, 2, 9), 0);
            data->save();
        }
        auto view
            = show(report(fixtureText(u"worked-example.md"_s),
                       {.projectName = templateVersion == 3 ? std::optional(u"Project 1"_s) : std::nullopt,
                           .templateVersion = templateVersion}),
                {980, 1400});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QVERIFY(KitViewFixture::item(*view, u"visualizationSection"_s)->isVisible());
        QCOMPARE(itemsNamed(root, u"kpiCard"_s).size(), 4);
        if (name == u"portfolio"_s) {
            QCOMPARE(itemsNamed(root, u"breakdownBar"_s).size(), 10);
            QCOMPARE(KitViewFixture::item(*view, u"horizontalBreakdownChart"_s)->height(), 364.0);
            QCOMPARE(itemsNamed(root, u"allocationGroupRow"_s).size(), 12);
        } else if (name == u"deepdive"_s) {
            QCOMPARE(itemsNamed(root, u"breakdownBar"_s).size(), 10);
            QCOMPARE(itemsNamed(root, u"taskTableRow"_s).size(), 25);
            QVERIFY(!itemsNamed(root, u"trendBar"_s).isEmpty());
        } else if (name == u"project"_s) {
            QVERIFY(itemsNamed(root, u"taskBreakdownTable"_s).isEmpty());
            QVERIFY(itemsNamed(root, u"allocationTable"_s).isEmpty());
            QVERIFY(!itemsNamed(root, u"trendBar"_s).isEmpty());
            // No label at 0 on the hours axis.
            for (QQuickItem *mark : itemsNamed(root, u"trendMark"_s))
                QVERIFY(mark->property("text").toString() != u"0h"_s);
        } else {
            QVERIFY(itemsNamed(root, u"trendBar"_s).isEmpty());
            QCOMPARE(itemsNamed(root, u"chartEmptyState"_s).size(), 1);
            QVERIFY(KitViewFixture::item(*view, u"dailyTrendChart"_s)->height() >= 80);
        }
        KitViewFixture::save(*view, u"report-profile-%1-%2.png"_s.arg(name, scheme(dark)));
    }

    void indexFollowsAndJumps_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void indexFollowsAndJumps()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        QString text;
        for (int s = 1; s <= 8; ++s) {
            text += u"## Section %1\nIntro of section %1.\n### Part %1.1\n#### Detail %1.1.1\n"_s.arg(s);
            for (int p = 0; p < 6; ++p)
                text += u"Paragraph %1 of a longer section that takes room on the page.\n"_s.arg(p);
        }
        text += u"## Recommendations\n- Keep going\n"_s;
        auto view = show(report(text), {980, 700});
        QVERIFY(view);
        ReportScrollTracker *tracker = model->tracker();
        ReportSectionIndexModel *index = model->index();
        QCOMPARE(tracker->activeSectionId(), u"section-2-section-1"_s);

        // Scrolling moves the highlight and opens the branch of a deep active section.
        const double detail = tracker->titleY(u"section-4-detail-411"_s);
        QVERIFY(detail > 1000);
        scrollTo(*view, detail - 40);
        QCOMPARE(tracker->activeSectionId(), u"section-4-detail-411"_s);
        QVERIFY(index->visibleIds().contains(u"section-4-detail-411"_s));
        index->toggleExpansion(u"section-2-section-2"_s);
        QTRY_VERIFY(!itemsNamed(view->rootObject(), u"indexRow"_s).isEmpty());
        KitViewFixture::save(*view, u"report-index-%1.png"_s.arg(scheme(dark)));

        // Choosing an entry scrolls its section to the top.
        QQuickItem *target = nullptr;
        for (QQuickItem *row : itemsNamed(view->rootObject(), u"indexRow"_s)) {
            if (row->property("sectionId").toString() == u"section-2-section-7"_s)
                target = KitViewFixture::find(row, u"indexTitle"_s);
        }
        QVERIFY(target);
        KitViewFixture::click(*view, target);
        QCOMPARE(tracker->activeSectionId(), u"section-2-section-7"_s);
        QQuickItem *scroll = KitViewFixture::item(*view, u"reportScroll"_s);
        QTRY_COMPARE(scroll->property("contentY").toDouble(), tracker->titleY(u"section-2-section-7"_s));
        QTRY_VERIFY(!tracker->programmaticScroll());
        QCOMPARE(tracker->activeSectionId(), u"section-2-section-7"_s);
    }

    void hostileReportsLoadNothing()
    {
        // Every address answers with a picture, so the sentinel below loads without a warning.
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "PNG"));
        LoopbackHttpResponder server;
        server.setResponse(200, png, "image/png");
        const int port = server.url(u"/"_s).port();
        QString text = fixtureText(u"hostile-markup.md"_s);
        text.replace(u"PORT"_s, QString::number(port));
        const QString marker = u"<img src=\"http://127.0.0.1:%1/title\"><script>x</script>"_s.arg(port);
        for (const bool dark : {false, true}) {
            KitViewFixture::applyScheme(dark);
            auto view = show(report(text, {.title = marker, .summary = marker}));
            QVERIFY(view);
            QCOMPARE(KitViewFixture::item(*view, u"reportTitle"_s)->property("text").toString(), marker);
            QCOMPARE(
                KitViewFixture::item(*view, u"reportSectionTitle"_s)->property("text").toString().left(10),
                u"<b>Heading"_s);
            for (int y = 0; y < 3000; y += 200)
                scrollTo(*view, y);
            KitViewFixture::save(*view, u"report-hostile-%1.png"_s.arg(scheme(dark)));
            // An image loaded the way the view's would be, asked for last: by its answer, a load the
            // report started has reached the server too.
            QQmlComponent sentinel(view->engine());
            sentinel.setData(
                u"import QtQuick\nImage { source: \"%1\" }"_s.arg(server.url(u"/sentinel"_s).toString())
                    .toUtf8(),
                QUrl());
            std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem *>(sentinel.create()));
            QVERIFY(image);
            image->setParentItem(view->contentItem());
            QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, 10000);
            QVERIFY(EventLoopWaits::settleNetwork(*view->engine()->networkAccessManager()));
        }
        QStringList asked;
        for (const LoopbackHttpResponder::Request &request : server.requests())
            asked.append(QString::fromLatin1(request.path));
        QVERIFY(asked.contains(u"/sentinel"_s));
        asked.removeAll(u"/sentinel"_s);
        QCOMPARE(asked, QStringList());
    }

    void onlyWebLinksOpen()
    {
        auto view = show(report(fixtureText(u"hostile-links.md"_s)));
        QVERIFY(view);
        QQuickItem *paragraph = KitViewFixture::item(*view, u"reportParagraph"_s);
        QVERIFY(paragraph);
        // Find every link under the pointer across the paragraph, and click each once.
        QSet<QString> links;
        for (int y = 2; y < paragraph->height(); y += 6) {
            for (int x = 2; x < paragraph->width(); x += 4) {
                QString link;
                QMetaObject::invokeMethod(
                    paragraph, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
                if (!link.isEmpty() && !links.contains(link)) {
                    links.insert(link);
                    QTest::mouseClick(
                        view.get(), Qt::LeftButton, {}, paragraph->mapToScene(QPointF(x, y)).toPoint());
                }
            }
        }
        QCOMPARE(links, QSet<QString> {u"https://example.com/docs"_s});
        QCOMPARE(opened, QList<QUrl> {QUrl(u"https://example.com/docs"_s)});
    }

    void oddReportsStillShow_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("templateVersion");
        QTest::addColumn<double>("quality");
        QTest::addColumn<bool>("index");
        QTest::addRow("no headings") << fixtureText(u"no-headings.md"_s) << u"user"_s << 1 << 0.9 << false;
        QTest::addRow("only level 3") << fixtureText(u"only-h3.md"_s) << u"Workspace"_s << -1 << 1.7 << true;
        QTest::addRow("empty") << QString() << u"workspace"_s << 0 << std::nan("") << false;
        QTest::addRow("json without content")
            << fixtureText(u"json-no-content.json"_s) << u"user"_s << 7 << 0.3 << true;
        QTest::addRow("a very long line")
            << u"## Long\n"_s + QString(100000, u'w') << u"user"_s << 2 << 0.5 << true;
    }
    void oddReportsStillShow()
    {
        QFETCH(QString, content);
        QFETCH(QString, type);
        QFETCH(int, templateVersion);
        QFETCH(double, quality);
        QFETCH(bool, index);
        addWork(2, 2);
        auto view = show(report(
            content, {.reportType = type, .templateVersion = templateVersion, .qualityScore = quality}));
        QVERIFY(view);
        QCOMPARE(KitViewFixture::item(*view, u"sectionIndex"_s)->isVisible(), index);
        QCOMPARE(KitViewFixture::item(*view, u"scopeBadgeText"_s)->property("text").toString(),
            type == u"workspace"_s ? u"Team"_s : u"Personal"_s);
        KitViewFixture::save(*view,
            u"report-odd-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    void bigTablesScroll()
    {
        QString text = u"## Appendix\n| Date | Task | Hours |\n|---|---|---|\n"_s;
        for (int row = 0; row < 10000; ++row)
            text += u"| Mar %1 | Row %2 with **bold** | %3 |\n"_s.arg(1 + row % 28).arg(row).arg(row % 7);
        auto view = show(report(text));
        QVERIFY(view);
        QQuickItem *table = KitViewFixture::item(*view, u"reportTable"_s);
        QVERIFY(table->height() > 10000 * 20);
        QVERIFY(itemsNamed(view->rootObject(), u"reportTableRow"_s).size() < 200);
        scrollTo(*view, 1e9);
        auto showsLastRow = [&view] {
            const QList<QQuickItem *> rows = itemsNamed(view->rootObject(), u"reportTableRow"_s);
            return std::any_of(rows.cbegin(), rows.cend(),
                [](QQuickItem *row) { return row->property("rowIndex").toInt() == 9999; });
        };
        QTRY_VERIFY(showsLastRow());
        QVERIFY(itemsNamed(view->rootObject(), u"reportTableRow"_s).size() < 200);
        KitViewFixture::save(*view, u"report-big-table-end.png"_s);
    }

    void toastCopiedAndKeyboard_data() { indexFollowsAndJumps_data(); }
    void toastCopiedAndKeyboard()
    {
        QFETCH(bool, dark);
        KitViewFixture::applyScheme(dark);
        auto view = show(report(fixtureText(u"worked-example.md"_s)), {980, 640});
        QVERIFY(view);
        QQuickItem *copy = KitViewFixture::item(*view, u"copyButton"_s);
        KitViewFixture::click(*view, copy);
        QCOMPARE(copy->property("text").toString(), u"Copied"_s);
        QTemporaryDir dir;
        model->finishExport(AIReportContentModel::Markdown, QUrl::fromLocalFile(dir.filePath(u"r.md"_s)));
        QTRY_COMPARE(KitViewFixture::item(*view, u"exportToast"_s)->opacity(), 1.0);
        QCOMPARE(KitViewFixture::item(*view, u"exportToastText"_s)->property("text").toString(),
            u"Markdown exported successfully"_s);
        KitViewFixture::save(*view, u"report-toast-copied-%1.png"_s.arg(scheme(dark)));
        QTRY_VERIFY_WITH_TIMEOUT(!KitViewFixture::item(*view, u"exportToast"_s)->isVisible(), 4000);
        QCOMPARE(copy->property("text").toString(), u"Copy"_s);
        model->finishExport(AIReportContentModel::Pdf, QUrl::fromLocalFile(dir.filePath(u"r.pdf"_s)));
        QTRY_COMPARE(KitViewFixture::item(*view, u"exportToastText"_s)->property("text").toString(),
            u"PDF exported successfully"_s);

        // Tab reaches the index's buttons and the export buttons.
        QStringList reached;
        QQuickItem *item = view->rootObject();
        for (int step = 0; step < 40; ++step) {
            item = item->nextItemInFocusChain();
            if (!item)
                break;
            reached.append(item->objectName());
        }
        for (const QString &name : {u"indexDisclosure"_s, u"indexTitle"_s, u"savePdfButton"_s,
                 u"saveMarkdownButton"_s, u"copyButton"_s, u"printButton"_s})
            QVERIFY2(reached.contains(name), qPrintable(reached.join(u',')));
        // Ctrl+P and the Print button open the print dialog.
        int printDialogs = 0;
        model->setPrinting(
            [&printDialogs](QPrinter &, QWindow *) {
                ++printDialogs;
                return false;
            },
            nullptr);
        QTest::keyClick(view.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printDialogs, 1);
        KitViewFixture::click(*view, KitViewFixture::item(*view, u"printButton"_s));
        QCOMPARE(printDialogs, 2);
        // A failed save says so.
        model->finishExport(AIReportContentModel::Markdown, QUrl::fromLocalFile(u"/proc/velto-report.md"_s));
        QTRY_VERIFY(KitViewFixture::find(view->contentItem(), u"saveFailedReason"_s) != nullptr);
        QTRY_VERIFY(KitViewFixture::find(view->contentItem(), u"saveFailedReason"_s)->isVisible());
        KitViewFixture::save(*view, u"report-save-failed-%1.png"_s.arg(scheme(dark)));
    }
};

QTEST_MAIN(ReportViewsTest)

#include "tst_reportviews.moc"
