#include "analysis/analysischarts.h"

#include "analysis/analysisformat.h"
#include "analysis/frmanalysistext.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLineSeries>
#include <QScreen>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace AnalysisCharts {

namespace {

// Half the width of a whisker's caps, in categories.
constexpr double kCapHalfWidth = 0.12;
// The smallest face of the charts: its labels stay readable on paper too.
constexpr int kLabelPoints = 8;
// The property that tells on what a piece of a whisker stands.
constexpr char kStandsOn[] = "standsOn";
const QString kOnBar = QStringLiteral("bar");
const QString kOnBackground = QStringLiteral("background");

// WCAG relative luminance and contrast ratio.
double luminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QChart *makeChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(nazaninFont(11, true));
    // The value axes write their numbers in Persian digits, with no separator
    // of thousands, as the tables do.
    QLocale persian(QLocale::Persian, QLocale::Iran);
    persian.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(persian);
    chart->setLocalizeNumbers(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(4);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->legend()->setFont(nazaninFont(9));
    return chart;
}

QBarCategoryAxis *categoryAxis(const QStringList &categories, const QString &title)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(categories);
    axis->setTitleText(title);
    return axis;
}

// A value axis from 0 with a tick at every step.
QValueAxis *valueAxis(double top, double step, const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    if (!chart->axes(Qt::Horizontal).contains(x))
        chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes(Qt::Vertical).contains(y))
        chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A round step that divides 0 to highest into four ticks at most: 1, 2, 5, 10, 20, 50, ...
double countStep(double highest)
{
    for (double scale = 1;; scale *= 10)
        for (double step : {1.0, 2.0, 5.0})
            if (highest / (step * scale) <= 4)
                return step * scale;
}

// The top of a count axis: a step above the highest count, on a round step.
double countTop(double highest, double step)
{
    return std::max(step, std::ceil((highest + step / 2) / step) * step);
}

}  // namespace

QStringList histogramBins()
{
    QStringList bins;
    for (int bin = 0; bin < Analysis::kHistogramBins; ++bin) {
        const int from = Analysis::kLowestScore + Analysis::kHistogramBinWidth * bin;
        const int to = from + Analysis::kHistogramBinWidth - 1;
        bins << AnalysisFormat::leftToRight(AnalysisFormat::count(from) + QChar(0x2013) + AnalysisFormat::count(to));
    }
    return bins;
}

QChart *scoreHistogram(const Analysis::Results &results, const QPalette &palette)
{
    QChart *chart = makeChart(FrmAnalysisText::HistogramTitle);
    chart->setObjectName(QStringLiteral("ScoreHistogramChart"));
    auto *counts = new QBarSet(FrmAnalysisText::SubjectsAxis);
    qint64 highest = 0;
    for (qint64 count : results.histogram) {
        *counts << double(count);
        highest = std::max(highest, count);
    }
    auto *series = new QBarSeries;
    series->setBarWidth(0.9);
    series->append(counts);
    const double step = countStep(double(highest));
    QBarCategoryAxis *bins = categoryAxis(histogramBins(), FrmAnalysisText::ScoreAxis);
    attach(chart, series, bins, valueAxis(countTop(double(highest), step), step, FrmAnalysisText::SubjectsAxis));
    chart->legend()->hide();
    applyPalette(chart, palette);
    return chart;
}

QChart *groupMeans(const Analysis::Results &results, const QPalette &palette)
{
    QChart *chart = makeChart(FrmAnalysisText::GroupMeansTitle);
    chart->setObjectName(QStringLiteral("GroupMeansChart"));
    QStringList groups;
    auto *means = new QBarSet(FrmAnalysisText::MeanSeries);
    double highest = 0;
    for (const Analysis::GroupSummary &group : results.groups) {
        groups << group.group;
        *means << group.score.mean;
        highest = std::max(highest, group.score.mean + (group.score.hasSd() ? group.score.sd : 0));
    }
    auto *bars = new QBarSeries;
    bars->setBarWidth(0.6);
    bars->append(means);
    auto *x = categoryAxis(groups, FrmAnalysisText::GroupAxis);
    auto *y = valueAxis(std::max(80.0, std::ceil(highest / 20) * 20), 20, FrmAnalysisText::MeanScoreAxis);
    attach(chart, bars, x, y);
    // One whisker per group from a standard deviation below the mean to one
    // above, with a cap at each end; categories stand at 0, 1, 2, ... The
    // whisker is drawn in two pieces, each in a colour that stands out on
    // what lies behind it: under the mean on the bar, over it on the background.
    for (int index = 0; index < results.groups.size(); ++index) {
        const Analysis::Summary &score = results.groups.at(index).score;
        if (!score.hasSd())
            continue;
        const double low = score.mean - score.sd;
        const double high = score.mean + score.sd;
        const QString group = results.groups.at(index).group;
        auto *onBar = new QLineSeries;
        onBar->setName(FrmAnalysisText::SdSeries);
        onBar->setObjectName(QStringLiteral("Whisker_%1_low").arg(group));
        onBar->setProperty(kStandsOn, kOnBar);
        *onBar << QPointF(index - kCapHalfWidth, low) << QPointF(index + kCapHalfWidth, low) << QPointF(index, low)
               << QPointF(index, score.mean);
        attach(chart, onBar, x, y);
        auto *above = new QLineSeries;
        above->setName(FrmAnalysisText::SdSeries);
        above->setObjectName(QStringLiteral("Whisker_%1_high").arg(group));
        above->setProperty(kStandsOn, kOnBackground);
        *above << QPointF(index, score.mean) << QPointF(index, high) << QPointF(index - kCapHalfWidth, high)
               << QPointF(index + kCapHalfWidth, high);
        attach(chart, above, x, y);
    }
    // The title names the whiskers; the room of a legend goes to the bars.
    chart->legend()->hide();
    applyPalette(chart, palette);
    return chart;
}

QChart *itemMeans(const Analysis::Results &results, const QPalette &palette)
{
    QChart *chart = makeChart(FrmAnalysisText::ItemMeansTitle);
    chart->setObjectName(QStringLiteral("ItemMeansChart"));
    QStringList numbers;
    auto *means = new QBarSet(FrmAnalysisText::MeanAnswerAxis);
    for (int item = 1; item <= Analysis::kItems; ++item)
        numbers << AnalysisFormat::count(item);
    for (const Analysis::ItemStatistics &item : results.reliability.items)
        *means << item.mean;
    auto *series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(means);
    attach(chart, series, categoryAxis(numbers, FrmAnalysisText::ItemAxis),
           valueAxis(4, 1, FrmAnalysisText::MeanAnswerAxis));
    applyPalette(chart, palette);
    chart->legend()->hide();
    return chart;
}

QColor whiskerColour(const QColor &surface, const QColor &themed)
{
    if (contrast(themed, surface) >= 4.5)
        return themed;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black, surface) >= contrast(white, surface) ? black : white;
}

QPalette paperPalette()
{
    QPalette paper;
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    paper.setColor(QPalette::Highlight, QColor(0x70, 0x8C, 0xB0));
    paper.setColor(QPalette::HighlightedText, Qt::black);
    paper.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
    return paper;
}

void applyPalette(QChart *chart, const QPalette &palette)
{
    const QColor back = palette.color(QPalette::Base);
    const QColor ink = palette.color(QPalette::Text);
    const QColor bar = palette.color(QPalette::Highlight);
    const QColor onBar = whiskerColour(bar, palette.color(QPalette::HighlightedText));
    const QColor onBack = whiskerColour(back, ink);
    QColor grid = palette.color(QPalette::Mid);
    chart->setBackgroundBrush(back);
    chart->setBackgroundPen(QPen(grid, 1));
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(ink);
    chart->legend()->setLabelColor(ink);
    // The labels are digits and group letters: a narrow face keeps twenty of them whole.
    const QFont axisFont = arialFont(kLabelPoints);
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(ink);
        axis->setLabelsFont(axisFont);
        axis->setTitleBrush(ink);
        axis->setTitleFont(nazaninFont(9, true));
        axis->setLinePen(QPen(ink, 1));
        grid.setAlpha(140);
        axis->setGridLinePen(QPen(grid, 1, Qt::DotLine));
        axis->setGridLineVisible(axis->orientation() == Qt::Vertical);
    }
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets()) {
                set->setColor(bar);
                set->setBorderColor(ink);
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            const QColor colour = line->property(kStandsOn).toString() == kOnBar ? onBar : onBack;
            line->setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
        }
    }
}

Images printImages(const Analysis::Results &results, const QSize &twipsSize)
{
    // As many pixels as the picture has on paper at 96 to the inch.
    const QSize size(twips(twipsSize.width()), twips(twipsSize.height()));
    constexpr int kScale = 3;
    const QPalette paper = paperPalette();
    const auto draw = [&size](QChart *chart) {
        // Drawn straight from a scene of its own: no window need be on screen.
        QGraphicsScene scene;
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
        // The chart lays out its axes and bars in posted events.
        QCoreApplication::sendPostedEvents();
        // Three times the pixels, so the lines and letters stay sharp on paper.
        QImage image(size * kScale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        image.setDevicePixelRatio(kScale);
        // The smallest face of a text the chart shows, in the chart's pixels.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
        qreal smallest = 0;
        for (const QGraphicsItem *item : scene.items()) {
            const auto *textItem = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
            if (!textItem || !textItem->isVisible() || textItem->toPlainText().trimmed().isEmpty())
                continue;
            const QFont font = textItem->font();
            const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
            if (smallest == 0 || pixels < smallest)
                smallest = pixels;
        }
        image.setText(SmallestTextKey, QString::number(smallest, 'f', 3));
        return image;
    };
    return {draw(scoreHistogram(results, paper)), draw(groupMeans(results, paper)), draw(itemMeans(results, paper))};
}

}  // namespace AnalysisCharts
