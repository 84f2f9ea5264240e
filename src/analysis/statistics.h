#pragma once

#include "analysis/subjectrecords.h"

#include <QList>
#include <QString>

// Descriptive statistics, one-way analysis of variance and the reliability of
// the twenty items, over subjects already read. Pure arithmetic; no widgets.
namespace Analysis {

struct Summary
{
    qint64 n = 0;
    double mean = 0;
    double sd = 0;        // n - 1 in the divisor; shown only when n >= 2
    double min = 0;
    double median = 0;
    double max = 0;
    bool hasSd() const { return n >= 2; }
};
Summary summarize(QList<double> values);

struct GroupSummary
{
    QString group;  // "A" ... "G"
    Summary score;
};

// F test of the score across the groups that have at least two scored subjects.
struct Anova
{
    bool shown = false;
    QString whyNot;  // when not shown: what is missing
    int groups = 0;
    double f = 0;
    int dfBetween = 0;
    int dfWithin = 0;
    double p = 0;
    double etaSquared = 0;
};
Anova oneWayAnova(const QList<QList<double>> &groups);

struct ItemStatistics
{
    int number = 0;  // 1 to 20
    double mean = 0;
    double sd = 0;
    bool hasItemTotal = false;  // corrected item-total correlation, when both vary
    double itemTotal = 0;
    bool hasAlphaIfDeleted = false;
    double alphaIfDeleted = 0;
};

struct Reliability
{
    qint64 n = 0;  // complete answer rows used
    bool shown = false;
    QString whyNot;
    double alpha = 0;
    QList<ItemStatistics> items;  // twenty, filled whenever n >= 2
};
Reliability reliability(const QList<std::array<int, kItems>> &rows);

// The histogram of the scores: bins of five points each from the lowest
// score, 20–24, 25–29, ..., 75–79, 80–84. Scores run from 20 to 80, 61 values,
// a prime number: equal bins cannot end exactly at 80, so the last bin holds
// only 80 and is as wide as the others.
inline constexpr int kLowestScore = 20;
inline constexpr int kHighestScore = 80;
inline constexpr int kHistogramBinWidth = 5;
inline constexpr int kHistogramBins = (kHighestScore - kLowestScore) / kHistogramBinWidth + 1;

// Everything the results window shows for a choice of subjects.
struct Results
{
    qint64 subjects = 0;          // chosen
    qint64 scored = 0;            // with a score
    Summary all;                  // score over every scored subject chosen
    QList<GroupSummary> groups;   // each group that has a scored subject, A to G
    Anova anova;
    Reliability reliability;
    std::array<qint64, kHistogramBins> histogram{};  // kHistogramBins bins of kHistogramBinWidth points from kLowestScore
};
Results analyse(const QList<SubjectRecord> &subjects);

// The histogram's bin of a score, 0 to kHistogramBins - 1; -1 outside 20 to 80.
int histogramBin(double score);

}  // namespace Analysis
