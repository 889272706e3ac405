#pragma once

#include <QImage>
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QString>

/// A PDF read back: each page's text and where a text was drawn, in PDF points with y upwards,
/// and the pages drawn to images by poppler's pdftoppm at 72 dots per inch (one pixel a point).
class PdfProbe {
public:
    explicit PdfProbe(const QString &path)
        : m_path(path)
    {
        m_document.load(path);
    }

    int pageCount() const { return m_document.pageCount(); }
    QString text(int page) { return m_document.getAllText(page).text(); }

    /// The boxes of every occurrence of `needle` on the page.
    QList<QRectF> boxes(int page, const QString &needle)
    {
        QList<QRectF> found;
        const QString all = text(page);
        for (qsizetype at = all.indexOf(needle); at >= 0; at = all.indexOf(needle, at + 1)) {
            const QRectF box
                = m_document.getSelectionAtIndex(page, int(at), int(needle.size())).boundingRectangle();
            const qreal height = m_document.pagePointSize(page).height();
            found.append(QRectF(box.x(), height - box.bottom(), box.width(), box.height()));
        }
        return found;
    }

    static bool canRender() { return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(); }

    /// Every page as an image, written beside the PDF as "<stem>-N.png" for a look by eye.
    QList<QImage> renderPages() const
    {
        QString stem = m_path;
        stem.chop(4);
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), m_path, stem});
        // Long documents on a loaded machine take a while.
        if (!pdftoppm.waitForFinished(180000) || pdftoppm.exitCode() != 0)
            return {};
        QList<QImage> pages;
        for (int page = 1; page <= m_document.pageCount(); ++page) {
            const int digits = m_document.pageCount() >= 10 ? 2 : 1;
            pages.append(QImage(stem + QStringLiteral("-%1.png").arg(page, digits, 10, QLatin1Char('0'))));
        }
        return pages;
    }

private:
    QString m_path;
    QPdfDocument m_document;
};
