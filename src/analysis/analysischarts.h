#pragma once

#include "analysis/statistics.h"

#include <QImage>
#include <QPalette>
#include <QSize>

class QChart;

// The three charts of the analysis: the histogram of the scores, the mean
// score of each group with one standard deviation either side, and the mean
// answer of each item. The same charts are shown in the window and printed.
namespace AnalysisCharts {

// The histogram's bins as the axis names them, in Persian digits: 20–24,
// 25–29, ..., 80–84, each five points wide.
QStringList histogramBins();

// Charts filled from the results and coloured from the palette: the base
// colour behind them, the text colour for their words and axes, the
// highlight for the bars. Their numbers are written in Persian digits.
// Their owner takes them.
QChart *scoreHistogram(const Analysis::Results &results, const QPalette &palette);
QChart *groupMeans(const Analysis::Results &results, const QPalette &palette);
QChart *itemMeans(const Analysis::Results &results, const QPalette &palette);

// Recolours a chart made here in another palette, as when the theme changes.
void applyPalette(QChart *chart, const QPalette &palette);

// The colour of a whisker's piece that stands on the given surface: the
// theme's own colour for that surface when it reads well there, else black
// or white, whichever stands out more. Never under 4.5:1 against the surface.
QColor whiskerColour(const QColor &surface, const QColor &themed);

// The colours of the charts on white paper.
QPalette paperPalette();

// The three charts drawn on white paper for a printed report. Each is laid
// out at the size it has on paper, in pixels of 15 twips (so that a font of n
// points prints at n points), and drawn at three times that resolution: the
// image's device pixel ratio is 3. Each image carries, under SmallestTextKey,
// the size in the chart's own pixels of the smallest font of a text drawn on it.
struct Images
{
    QImage histogram;
    QImage groupMeans;
    QImage itemMeans;
};
inline const QString SmallestTextKey = QStringLiteral("SmallestTextPixels");
Images printImages(const Analysis::Results &results, const QSize &twips);

}  // namespace AnalysisCharts
