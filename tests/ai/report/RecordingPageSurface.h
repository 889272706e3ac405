#pragma once

#include "ai/report/export/ReportPageSurface.h"

#include <QList>

/// Every drawing call of a report's pages, with the page it fell on (0 first).
class RecordingPageSurface final : public ReportPageSurface {
public:
    enum class Kind { Rect, RoundedRect, RoundedFrame, Line, Text, Mark };
    struct Call {
        Kind kind;
        int page = 0;
        QRectF rect;
        QString text;
        QFont font;
        QColor color;
        /// Text: x and top; line: x1, x2 and y in rect's x, width and y.
    };

    QList<Call> calls;
    int page = 0;

    void newPage() override { ++page; }
    void fillRect(const QRectF &rect, const QColor &color) override
    {
        add({Kind::Rect, page, rect, {}, {}, color});
    }
    void fillRoundedRect(const QRectF &rect, qreal, const QColor &color) override
    {
        add({Kind::RoundedRect, page, rect, {}, {}, color});
    }
    void strokeRoundedRect(const QRectF &rect, qreal, const QColor &color, qreal) override
    {
        add({Kind::RoundedFrame, page, rect, {}, {}, color});
    }
    void strokeLine(qreal x1, qreal x2, qreal y, const QColor &color, qreal width) override
    {
        add({Kind::Line, page, QRectF(x1, y, x2 - x1, width), {}, {}, color});
    }
    void drawText(const QString &text, qreal x, qreal top, const QFont &font, const QColor &color) override
    {
        add({Kind::Text, page, QRectF(x, top, 0, 0), text, font, color});
    }
    bool drawProductMark(const QRectF &rect) override
    {
        add({Kind::Mark, page, rect, {}, {}, {}});
        return true;
    }
    void clipToRoundedRect(const QRectF &, qreal) override { }
    void resetClip() override { }

    QList<Call> texts() const { return of(Kind::Text); }
    QList<Call> of(Kind kind) const
    {
        QList<Call> found;
        for (const Call &call : calls) {
            if (call.kind == kind)
                found.append(call);
        }
        return found;
    }
    /// The first text call showing exactly `text`; null when none.
    const Call *text(const QString &text) const
    {
        for (const Call &call : calls) {
            if (call.kind == Kind::Text && call.text == text)
                return &call;
        }
        return nullptr;
    }
    QStringList textsOnPage(int onPage) const
    {
        QStringList found;
        for (const Call &call : calls) {
            if (call.kind == Kind::Text && call.page == onPage)
                found.append(call.text);
        }
        return found;
    }

private:
    void add(const Call &call) { calls.append(call); }
};
