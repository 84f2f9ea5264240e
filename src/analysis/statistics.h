#pragma once

#include "analysis/subjectrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <map>

// Descriptive statistics, one-way analysis of variance and the reliability of
// the twenty items. Subjects go through an Accumulator one at a time, so that
// nothing holds them all; the sums it keeps are whole numbers and exact.
// Pure arithmetic; no widgets.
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
struct GroupSummary
{
    QString group;  // "A" ... "G"
    Summary score;
};

// F test of the score across every group that has at least one score, as
// R's aov and PSPP's ONEWAY do: a group of one adds a degree of freedom
// between the groups and nothing within them.
struct Anova
{
    bool shown = false;
    QString whyNot;  // when not shown: what is missing
    int groups = 0;  // groups that took part
    QStringList withoutScores;  // groups with subjects of the choice but no score: not in the test
    double f = 0;
    int dfBetween = 0;
    int dfWithin = 0;
    double p = 0;
    double etaSquared = 0;
};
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
// The histogram of the scores: bins of five points each from the lowest
// score, 20–24, 25–29, ..., 75–79, 80–84. Scores run from 20 to 80, 61 values,
// a prime number: equal bins cannot end exactly at 80, so the last bin holds
// only 80 and is as wide as the others.
inline constexpr int kLowestScore = 20;
inline constexpr int kHighestScore = 80;
inline constexpr int kHistogramBinWidth = 5;
inline constexpr int kHistogramBins = (kHighestScore - kLowestScore) / kHistogramBinWidth + 1;

// The whole scores of a set of subjects as a count of each value: 20 to 80
// in an array, any other stored number apart. Every summary and sum of
// squares is worked out from the counts, exactly and in one place.
class ScoreCounts
{
public:
    void add(qint64 score);
    void add(const ScoreCounts &other);
    qint64 n() const { return m_n; }
    double mean() const;
    // Sum of squared deviations from centre.
    double squares(double centre) const;
    Summary summary() const;
    // How many of the scores are value.
    qint64 countOf(qint64 value) const;

private:
    // The value at rank (0-based) in ascending order.
    qint64 valueAt(qint64 rank) const;
    template <typename Visit>
    void forEachValue(Visit visit) const;

    std::array<qint64, 61> m_counts{};  // kLowestScore to kHighestScore
    std::map<qint64, qint64> m_outside;
    qint64 m_n = 0;
};

// The F test over groups already counted, by their labels; a group with no
// score is named in withoutScores and takes no part.
Anova oneWayAnova(const std::map<QString, ScoreCounts> &groups);

// The sums of the complete answer sheets that Cronbach's alpha and the
// item statistics need: per item the sum, the sum of squares and the sum of
// products with the total. Answers are 1 to 4, so every sum is a whole number.
class ItemSums
{
public:
    void add(const std::array<int, kItems> &answers);
    Reliability result() const;

private:
    qint64 m_n = 0;
    std::array<qint64, kItems> m_sum{};
    std::array<qint64, kItems> m_squares{};
    std::array<qint64, kItems> m_withTotal{};
    qint64 m_totalSum = 0;
    qint64 m_totalSquares = 0;
};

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

// The results of subjects given one at a time, in any order; memory does not
// grow with their number (only with how many different groups they name).
class Accumulator
{
public:
    Accumulator() = default;
    Accumulator(const Accumulator &) = delete;
    Accumulator &operator=(const Accumulator &) = delete;
    void add(const SubjectRecord &subject);
    // A row as read (the columns of Questionnaire::subjectColumns): its
    // group, score and answers, straight from the UTF-8.
    void addRow(const Store::RowValues &row);
    Results result() const;

private:
    struct Group
    {
        qint64 subjects = 0;
        ScoreCounts scores;
    };
    void add(Group &group, std::optional<double> score, const std::array<int, kItems> &answers);
    Group &groupOf(QByteArrayView utf8);

    qint64 m_subjects = 0;
    std::map<QString, Group> m_groups;
    // The groups met so far by their stored bytes, so that a row costs no
    // text conversion; a few dozen at most, the rest found by their text.
    QList<std::pair<QByteArray, Group *>> m_byBytes;
    ItemSums m_items;
};

// The results of subjects already read: an Accumulator over them.
Results analyse(const QList<SubjectRecord> &subjects);

// The histogram's bin of a score, 0 to kHistogramBins - 1; -1 outside 20 to 80.
int histogramBin(double score);

}  // namespace Analysis
