#pragma once

#include <QColor>
#include <QFont>

/// The fonts and colours of the PDF time report, made once per process.
struct ReportPdfStyle {
    QColor accentColor;
    QFont titleFont;
    QFont cardValueFont;
    QFont sectionTitleFont;
    QFont captionFont;
    QFont tableHeaderFont;
    QFont cellFont;
    QFont cellBoldFont;
    QFont totalsFont;
    QFont chartValueFont;
    QFont smallFont;
    QColor textPrimaryColor;
    QColor textSecondaryColor;
    QColor textTertiaryColor;
    QColor separatorColor;
    QColor barTrackColor;
    QColor cardFillColor;
    /// The totals rows' band: a colour of its own beside the cards' fill.
    QColor totalsFillColor;

    static const ReportPdfStyle &shared();
};
