#include "reports/ReportExporter.h"

#include "money/CurrencySymbols.h"
#include "platform/documents/SavePanel.h"
#include "platform/pdf/PdfCanvas.h"
#include "reports/ReportPdfBarChart.h"
#include "reports/ReportPdfFigures.h"
#include "reports/ReportPdfPages.h"
#include "reports/ReportPdfStyle.h"

#include <QBuffer>
#include <QMap>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

/// x positions of one table: the name column and the right edges of the four number columns.
struct ReportPdfColumns {
    QString nameHeader;
    qreal total, billable, revenue, percent;
};

const ReportPdfColumns clientTableColumns {u"Client"_s, 332, 392, 457, 507};
const ReportPdfColumns billingTableColumns {u"Client · Project / Task"_s, 377, 437, 502, 552};

/// The cursor and the pieces every step of the document draws with.
class ReportPdfComposer {
public:
    ReportPdfComposer(const PdfTimeReport &report, PdfCanvas &canvas)
        : m_report(report)
        , m_canvas(canvas)
        , m_style(ReportPdfStyle::shared())
        , m_pages(canvas, m_style, report.periodLabel)
        , m_figures(ReportPdfFigures::of(report))
        , m_currencySymbol(CurrencySymbols::symbol(report.currencyCode))
    {
    }

    void compose()
    {
        m_pages.fillAccentBand();
        drawHeading();
        drawCards();
        if (!m_report.chartPoints.empty())
            drawDailyHours();
        if (!m_report.breakdownRows.empty()) {
            drawClientBreakdown();
            if (m_figures.totalHours > 0)
                drawTaskDistribution();
            drawBillingBreakdown();
        }
        m_pages.finish();
    }

private:
    QString money(const Decimal &amount) const { return m_currencySymbol + amount.toString(2); }
    static QString hours(double value) { return QString::asprintf("%.2f", value); }

    void drawHeading()
    {
        m_canvas.drawText(u"Velto Report"_s, 60, 732, m_style.titleFont, m_style.textPrimaryColor);
        m_y = 732 - (m_canvas.ascent(m_style.titleFont) + m_canvas.descent(m_style.titleFont)) - 4;
        m_canvas.drawText(m_report.periodLabel, 60, m_y, m_style.captionFont, m_style.textSecondaryColor);
        m_y -= 16;
    }

    void drawCards()
    {
        const std::pair<QString, QString> cards[] = {
            {u"Total Hours"_s, QString::asprintf("%.1fh", m_figures.totalHours)},
            {u"Billable"_s, QString::number(m_figures.billablePercent) + u'%'},
            {u"Entries"_s, QString::number(m_figures.entries)},
            {u"Avg Session"_s, QString::number(m_figures.averageSessionMinutes) + u'm'},
        };
        const qreal c = m_y - 2;
        for (int i = 0; i < 4; ++i) {
            const qreal x = 60 + 125 * i;
            m_canvas.fillRect(QRectF(x, c - 66, 117, 66), m_style.cardFillColor);
            m_canvas.drawText(
                cards[i].first, x + 10, c - 10, m_style.captionFont, m_style.textSecondaryColor);
            m_canvas.drawText(
                cards[i].second, x + 10, c - 36, m_style.cardValueFont, m_style.textPrimaryColor);
        }
        m_y = c - 66 - 12;
        m_pages.drawRule(m_y);
        m_y -= 16;
    }

    void drawDailyHours()
    {
        const QTimeZone &zone = m_report.zone;
        QMap<QDate, double> totals;
        for (const ChartDataPoint &point : m_report.chartPoints)
            totals[point.day.toTimeZone(zone).date()] += point.hours;

        bool longRange = false;
        if (m_report.periodStart && m_report.periodEnd) {
            const QDateTime start = m_report.periodStart->toTimeZone(zone);
            const QDateTime end = m_report.periodEnd->toTimeZone(zone);
            qint64 wholeDays = start.date().daysTo(end.date());
            if (wholeDays > 0 && end.time() < start.time())
                --wholeDays;
            longRange = wholeDays >= 15;
            if (longRange) {
                for (QDateTime day = start; day < end; day = day.addDays(1))
                    totals.insert(day.date(), totals.value(day.date(), 0));
            }
        }

        const auto coloured = std::find_if(m_report.chartPoints.begin(), m_report.chartPoints.end(),
            [](const ChartDataPoint &point) { return !point.colorHex.isEmpty(); });
        const QColor color = ReportExporter::cgColorFromHex(
            coloured != m_report.chartPoints.end() ? coloured->colorHex : u"#F07A26"_s);

        ReportPdfBarChart chart;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            chart.bars.push_back({m_report.locale.toString(it.key(), u"ddd M/d"_s), it.value(), color});
        if (!longRange) {
            std::vector<ReportPdfBar> worked;
            std::copy_if(chart.bars.begin(), chart.bars.end(), std::back_inserter(worked),
                [](const ReportPdfBar &bar) { return bar.hours > 0; });
            if (!worked.empty())
                chart.bars = std::move(worked);
        }
        chart.maxBars = longRange ? 31 : 10;
        if (chart.bars.size() > size_t(chart.maxBars))
            chart.bars.resize(size_t(chart.maxBars));
        chart.title = u"Daily Hours"_s;
        chart.subtitle = QString::asprintf("%.1fh total", m_figures.totalHours);
        chart.labelWidth = 74;
        chart.compact = true;
        m_y = chart.draw(m_pages, m_y) - 2;
        m_pages.drawRule(m_y);
        m_y -= 14;
    }

    /// A heading starts a new page when it and its table's first row would not fit above the
    /// footer's reserve, so no heading is left alone at the foot of a page.
    void drawSectionTitle(const QString &title, qreal rowHeight)
    {
        const qreal headingHeight = m_canvas.ascent(m_style.sectionTitleFont)
            + m_canvas.descent(m_style.sectionTitleFont) + 18 + 12 + 14;
        if (m_y - headingHeight - rowHeight - 48 < 120) {
            m_pages.turnPage();
            m_y = 732;
        }
        m_canvas.drawText(title, 60, m_y, m_style.sectionTitleFont, m_style.textPrimaryColor);
        m_y -= m_canvas.ascent(m_style.sectionTitleFont) + m_canvas.descent(m_style.sectionTitleFont) + 18;
    }

    void drawColumnHeaders(const ReportPdfColumns &columns, qreal top)
    {
        const QFont &font = m_style.tableHeaderFont;
        const QColor &color = m_style.textSecondaryColor;
        m_canvas.drawText(columns.nameHeader, 60, top, font, color);
        m_canvas.drawTextRight(u"Total Hrs"_s, columns.total, top, font, color);
        m_canvas.drawTextRight(u"Bill Hrs"_s, columns.billable, top, font, color);
        m_canvas.drawTextRight(u"Revenue"_s, columns.revenue, top, font, color);
        m_canvas.drawTextRight(u"Bill %"_s, columns.percent, top, font, color);
    }

    /// Turns the page when something `height` tall, and the room kept below it, would reach
    /// the footer's reserve; the new page starts with the column headers again.
    void ensureRoom(qreal height, qreal keptBelow, const ReportPdfColumns &columns)
    {
        if (m_y - height - keptBelow >= 120)
            return;
        m_pages.turnPage();
        drawColumnHeaders(columns, 730);
        m_pages.drawRule(718);
        m_y = 704;
    }

    void drawNumbers(const ReportPdfColumns &columns, qreal top, double total, double billable,
        const Decimal &revenue, const QFont &font, const QColor &percentColor)
    {
        m_canvas.drawTextRight(hours(total), columns.total, top, font, m_style.textPrimaryColor);
        m_canvas.drawTextRight(hours(billable), columns.billable, top, font, m_style.textPrimaryColor);
        m_canvas.drawTextRight(money(revenue), columns.revenue, top, font, m_style.textPrimaryColor);
        m_canvas.drawTextRight(QString::number(reportTruncatedPercent(billable, total)) + u'%',
            columns.percent, top, font, percentColor);
    }

    void drawTotalsRow(const ReportPdfColumns &columns)
    {
        // Rows keep 48 points below them for this row; checked all the same, for its own 46.
        ensureRoom(46, 0, columns);
        m_y -= 6;
        m_canvas.fillRect(QRectF(60, m_y - 22, 492, 26), m_style.totalsFillColor);
        m_canvas.drawText(u"Totals"_s, 60, m_y, m_style.cellBoldFont, m_style.textPrimaryColor);
        m_canvas.drawTextRight(
            hours(m_figures.totalHours), columns.total, m_y, m_style.totalsFont, m_style.textPrimaryColor);
        m_canvas.drawTextRight(hours(m_figures.billableHours), columns.billable, m_y, m_style.totalsFont,
            m_style.textPrimaryColor);
        m_canvas.drawTextRight(
            money(m_figures.revenue), columns.revenue, m_y, m_style.totalsFont, m_style.textPrimaryColor);
        m_canvas.drawTextRight(QString::number(m_figures.billablePercent) + u'%', columns.percent, m_y,
            m_style.totalsFont, m_style.textPrimaryColor);
        m_y -= 40;
    }

    void drawClientBreakdown()
    {
        const ReportPdfColumns &columns = clientTableColumns;
        drawSectionTitle(u"Client Breakdown"_s, 24);
        drawColumnHeaders(columns, m_y);
        m_y -= 12;
        m_pages.drawRule(m_y);
        m_y -= 14;
        for (const ReportPdfClientGroup &group : reportClientGroups(m_report.breakdownRows)) {
            ensureRoom(24, 48, columns);
            const qreal top = m_y - 2;
            m_canvas.drawTextTruncated(
                group.clientName, 60, top, 186, m_style.cellBoldFont, m_style.textPrimaryColor);
            drawNumbers(columns, top, group.totalHours, group.billableHours, group.revenue, m_style.cellFont,
                m_style.textSecondaryColor);
            m_y -= 24;
        }
        drawTotalsRow(columns);
        m_pages.drawRule(m_y);
        m_y -= 14;
    }

    void drawTaskDistribution()
    {
        std::vector<const BillingBreakdownRow *> rows;
        for (const BillingBreakdownRow &row : m_report.breakdownRows)
            rows.push_back(&row);
        std::stable_sort(
            rows.begin(), rows.end(), [](const BillingBreakdownRow *a, const BillingBreakdownRow *b) {
                return a->totalHours > b->totalHours;
            });
        if (rows.size() > 10)
            rows.resize(10);
        ReportPdfBarChart chart;
        QStringList sublabels;
        for (const BillingBreakdownRow *row : rows) {
            chart.bars.push_back(
                {row->taskName, row->totalHours, ReportExporter::cgColorFromHex(row->colorHex)});
            sublabels.append(row->clientName + u" · "_s + row->projectName);
        }
        chart.sublabels = sublabels;
        chart.title = u"Task Distribution"_s;
        chart.subtitle
            = QString::asprintf("%.1fh · %d tasks", m_figures.totalHours, int(m_report.breakdownRows.size()));
        chart.labelWidth = 170;
        chart.maxBars = 10;
        chart.compact = false;
        m_y = chart.draw(m_pages, m_y) - 2;
        m_pages.drawRule(m_y);
        m_y -= 14;
    }

    void drawBillingBreakdown()
    {
        const ReportPdfColumns &columns = billingTableColumns;
        drawSectionTitle(u"Billing Breakdown"_s, 28);
        drawColumnHeaders(columns, m_y);
        m_y -= 12;
        m_pages.drawRule(m_y);
        m_y -= 14;
        for (const BillingBreakdownRow *row : reportBillingOrder(m_report.breakdownRows)) {
            ensureRoom(28, 48, columns);
            const QColor dot = row->colorHex.isEmpty() ? m_style.accentColor
                                                       : ReportExporter::cgColorFromHex(row->colorHex);
            m_canvas.fillEllipse(QRectF(60, m_y - 10, 7, 7), dot);
            m_canvas.drawTextTruncated(
                row->taskName, 72, m_y - 2, 231, m_style.cellBoldFont, m_style.textPrimaryColor);
            m_canvas.drawTextTruncated(row->clientName + u" · "_s + row->projectName, 72, m_y - 12, 231,
                m_style.tableHeaderFont, m_style.textSecondaryColor);
            drawNumbers(columns, m_y - 2, row->totalHours, row->billableHours, row->revenue, m_style.cellFont,
                m_style.textSecondaryColor);
            m_y -= 28;
        }
        drawTotalsRow(columns);
    }

    const PdfTimeReport &m_report;
    PdfCanvas &m_canvas;
    const ReportPdfStyle &m_style;
    ReportPdfPages m_pages;
    ReportPdfFigures m_figures;
    QString m_currencySymbol;
    /// The top of the next thing drawn; it only moves down, a page turn resets it.
    qreal m_y = 0;
};

QString reportFileNamePart(QString text)
{
    return text.replace(u'/', u'-').replace(u':', u'-').replace(u' ', u'-');
}

std::optional<uint> reportHexByte(QStringView pair)
{
    // The integer reading a colour text gets: a sign may take one of the two places.
    if (pair.size() != 2)
        return std::nullopt;
    if (pair[0] == u'-')
        return pair[1] == u'0' ? std::optional<uint>(0) : std::nullopt;
    const QStringView digits = pair[0] == u'+' ? pair.mid(1) : pair;
    uint value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        uint digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

namespace ReportExporter {

QByteArray renderPDFReport(const PdfTimeReport &report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    PdfCanvas canvas(&buffer);
    if (!canvas.isValid())
        return {};
    ReportPdfComposer(report, canvas).compose();
    if (!canvas.finish())
        return {};
    return bytes;
}

QString pdfFileName(const QString &fileStem)
{
    return reportFileNamePart(fileStem) + u".pdf"_s;
}

void savePDFReport(const PdfTimeReport &report, SavePanel &panel)
{
    const QByteArray bytes = renderPDFReport(report);
    if (bytes.isEmpty())
        return;
    saveThroughPanel(
        panel, {u"Export PDF Report"_s, pdfFileName(report.fileStem), {u"PDF files (*.pdf)"_s}}, bytes);
}

QString csvFileName(const QString &periodLabel)
{
    return u"Velto-Report-"_s + reportFileNamePart(periodLabel) + u".csv"_s;
}

QColor cgColorFromHex(const QString &hex)
{
    qsizetype first = 0;
    qsizetype last = hex.size();
    while (first < last && hex[first] == u'#')
        ++first;
    while (last > first && hex[last - 1] == u'#')
        --last;
    const QStringView digits = QStringView(hex).mid(first, last - first);
    const QColor accent = ReportPdfStyle::shared().accentColor;
    if (digits.size() != 6)
        return accent;
    const std::optional<uint> r = reportHexByte(digits.mid(0, 2));
    const std::optional<uint> g = reportHexByte(digits.mid(2, 2));
    const std::optional<uint> b = reportHexByte(digits.mid(4, 2));
    if (!r || !g || !b)
        return accent;
    return QColor::fromRgbF(float(*r / 255.0), float(*g / 255.0), float(*b / 255.0));
}

} // namespace ReportExporter
