/*
 * Computes score summaries, a one-way F test and item reliability from running whole-number
 * tallies. ScoreCounts keeps a count for each score value, with 20 to 80 in a fixed array and any
 * other value in a sorted map, and it works out the mean, sums of squares, order statistics and
 * summaries by walking the values in ascending order. ItemSums keeps the per-item sums, squares
 * and cross products with the total, and turns them into deviations only in result. Accumulator
 * sends each subject or raw row to a per-group ScoreCounts and to the shared ItemSums, and its
 * result merges the groups, fills the histogram and runs the F test and the reliability analysis.
 */
#include "analysis/statistics.h"

#include "questionnaire/answerkey.h"

#include "analysis/analysistext.h"

#include <boost/math/distributions/fisher_f.hpp>

#include <algorithm>
#include <cmath>

namespace Analysis {

namespace {

// Products of sums can pass 2^63 at tens of millions of subjects; they are
// taken in 128 bits so that they stay exact.
__extension__ typedef __int128 Wide;

// n times the sum of products of deviations, n·Σxy − Σx·Σy, exact; divided by
// n only at the end.
double centred(qint64 n, qint64 sumXY, qint64 sumX, qint64 sumY)
{
    // Example: scores 1, 2 and 3 give n=3, Σx²=14 and Σx=6, so 3·14−36=6, and 6/3=2, which is
    // (1−2)²+0+(3−2)².
    const Wide scaled = Wide(n) * sumXY - Wide(sumX) * sumY;
    return double(scaled) / double(n);
}

// Cronbach's alpha of k items from their variances and the variance of their sum.
bool alphaOf(int k, double itemVariances, double totalVariance, double *alpha)
{
    // With fewer than two items k−1 is zero, and with no total variance the ratio is undefined; in
    // both cases *alpha is left untouched. Example: k=2, items' variances summing to 2 and total
    // variance 3 give 2/1·(1−2/3)≈0.667.
    if (k < 2 || totalVariance <= 0)
        return false;
    *alpha = double(k) / double(k - 1) * (1 - itemVariances / totalVariance);
    return true;
}

}  // namespace

// --- ScoreCounts ---

void ScoreCounts::add(qint64 score)
{
    // An in-range score goes to index score−20, so 20 goes to index 0 and 80 to index 60. Any
    // other value is keyed by itself in the map.
    if (score >= kLowestScore && score <= kHighestScore)
        ++m_counts[std::size_t(score - kLowestScore)];
    else
        ++m_outside[score];
    ++m_n;
}

// The arrays are summed element by element, and the outside maps are merged key by key.
void ScoreCounts::add(const ScoreCounts &other)
{
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        m_counts[i] += other.m_counts[i];
    for (const auto &[value, count] : other.m_outside)
        m_outside[value] += count;
    m_n += other.m_n;
}

template <typename Visit>
void ScoreCounts::forEachValue(Visit visit) const
{
    // Ascending: the stored numbers below 20, 20 to 80, those above.
    auto outside = m_outside.cbegin();
    // The map is sorted, so this loop stops at the first key of 20 or more. Because map keys are
    // never between 20 and 80, every key left after the array pass is above 80.
    for (; outside != m_outside.cend() && outside->first < kLowestScore; ++outside)
        visit(outside->first, outside->second);
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        if (m_counts[i])
            visit(qint64(i) + kLowestScore, m_counts[i]);
    for (; outside != m_outside.cend(); ++outside)
        visit(outside->first, outside->second);
}

qint64 ScoreCounts::countOf(qint64 value) const
{
    if (value >= kLowestScore && value <= kHighestScore)
        return m_counts[std::size_t(value - kLowestScore)];
    const auto found = m_outside.find(value);
    return found == m_outside.cend() ? 0 : found->second;
}

double ScoreCounts::mean() const
{
    // An empty set returns 0, which avoids dividing by zero.
    if (m_n == 0)
        return 0;
    // Each value·count is added in 128 bits, so the sum is exact before the single division.
    Wide sum = 0;
    forEachValue([&](qint64 value, qint64 count) { sum += Wide(value) * count; });
    return double(sum) / double(m_n);
}

double ScoreCounts::squares(double centre) const
{
    // Over the distinct values only, each deviation taken from the mean
    // itself: no large sums of squares to subtract.
    double sum = 0;
    forEachValue([&](qint64 value, qint64 count) {
        const double deviation = double(value) - centre;
        sum += double(count) * deviation * deviation;
    });
    return sum;
}

// Walks the values in ascending order, taking each count off rank. Example: 20 twice and 25 three
// times with rank 3 gives 3<2 false, so rank becomes 1, then 1<3 true, so the result is 25. The
// done flag skips the later values, since forEachValue cannot stop early. A rank of n or more
// returns 0.
qint64 ScoreCounts::valueAt(qint64 rank) const
{
    qint64 found = 0;
    bool done = false;
    forEachValue([&](qint64 value, qint64 count) {
        if (done)
            return;
        if (rank < count) {
            found = value;
            done = true;
        }
        rank -= count;
    });
    return found;
}

Summary ScoreCounts::summary() const
{
    Summary summary;
    summary.n = m_n;
    if (m_n == 0)
        return summary;
    summary.mean = mean();
    // One score gives an sd of 0, which Summary::hasSd then hides.
    summary.sd = m_n < 2 ? 0 : std::sqrt(squares(summary.mean) / double(m_n - 1));
    summary.min = double(valueAt(0));
    summary.max = double(valueAt(m_n - 1));
    // Example: n=4 gives middle=2, and the median is the mean of ranks 1 and 2. n=5 gives rank 2
    // alone.
    const qint64 middle = m_n / 2;
    summary.median = m_n % 2 ? double(valueAt(middle)) : (double(valueAt(middle - 1)) + double(valueAt(middle))) / 2;
    return summary;
}

// --- The F test ---

Anova oneWayAnova(const std::map<QString, ScoreCounts> &groups)
{
    Anova anova;
    ScoreCounts all;
    int used = 0;
    // A group with no score is named in withoutScores and left out of both the pooled counts and
    // the group tally.
    for (const auto &[label, counts] : groups) {
        if (counts.n() == 0) {
            anova.withoutScores << label;
            continue;
        }
        all.add(counts);
        ++used;
    }
    anova.groups = used;
    if (used < 2) {
        anova.whyNot = AnalysisText::AnovaNeedsTwoGroups;
        return anova;
    }
    anova.dfBetween = used - 1;
    // Example: three groups with one score each give N=3 and used=3, so dfWithin=0 and the test is
    // refused.
    anova.dfWithin = int(all.n() - used);
    if (anova.dfWithin < 1) {
        anova.whyNot = AnalysisText::AnovaNeedsRepeats;
        return anova;
    }
    const double grand = all.mean();
    double between = 0;
    double within = 0;
    for (const auto &[label, counts] : groups) {
        if (counts.n() == 0)
            continue;
        const double centre = counts.mean();
        // The between sum is Σ n_g·(group mean−grand mean)²; the within sum adds each group's
        // squares about its own mean.
        between += double(counts.n()) * (centre - grand) * (centre - grand);
        within += counts.squares(centre);
    }
    // A within sum of zero means every group is constant; F would then divide by zero.
    if (within <= 0) {
        anova.whyNot = AnalysisText::AnovaNoVariance;
        return anova;
    }
    // Example: between=10 with dfBetween=1 and within=20 with dfWithin=10 give F=10/2=5.
    anova.f = (between / anova.dfBetween) / (within / anova.dfWithin);
    const boost::math::fisher_f distribution(anova.dfBetween, anova.dfWithin);
    // The complement of the cdf is the upper tail P(F > f), which Boost works out directly rather
    // than as 1−cdf, so small p values keep their precision.
    anova.p = boost::math::cdf(boost::math::complement(distribution, anova.f));
    // The denominator is positive here because within > 0 was checked above.
    anova.etaSquared = between / (between + within);
    anova.shown = true;
    return anova;
}

// --- Reliability ---

void ItemSums::add(const std::array<int, kItems> &answers)
{
    qint64 total = 0;
    for (int answer : answers)
        total += answer;
    ++m_n;
    m_totalSum += total;
    // A sheet's total is at most 20·4=80, so these products stay small; only their sums over many
    // rows grow.
    m_totalSquares += total * total;
    for (int i = 0; i < kItems; ++i) {
        m_sum[i] += answers[i];
        m_squares[i] += answers[i] * answers[i];
        m_withTotal[i] += answers[i] * total;
    }
}

Reliability ItemSums::result() const
{
    Reliability result;
    result.n = m_n;
    // With one row the n−1 divisors below would be zero.
    if (m_n < 2) {
        result.whyNot = AnalysisText::AlphaNeedsRows;
        return result;
    }
    const double n = double(m_n);
    // Sums of squared deviations and of cross products, from exact whole sums.
    const double totalDeviations = centred(m_n, m_totalSquares, m_totalSum, m_totalSum);
    std::array<double, kItems> deviations{};
    double itemVariances = 0;
    for (int i = 0; i < kItems; ++i) {
        deviations[i] = centred(m_n, m_squares[i], m_sum[i], m_sum[i]);
        itemVariances += deviations[i] / (n - 1);
    }
    for (int i = 0; i < kItems; ++i) {
        ItemStatistics item;
        item.number = i + 1;
        item.mean = double(m_sum[i]) / n;
        item.sd = std::sqrt(deviations[i] / (n - 1));
        // The rest is the total without this item.
        const double crossWithTotal = centred(m_n, m_withTotal[i], m_sum[i], m_totalSum);
        // The cross products with the rest (total minus item i) follow from Cov(x, T−x) = Cov(x,
        // T) − Var(x), all kept as deviation sums.
        const double crossWithRest = crossWithTotal - deviations[i];
        // Var(T−x) = Var(T) + Var(x) − 2·Cov(x, T), again kept as sums of deviations.
        const double restDeviations = totalDeviations + deviations[i] - 2 * crossWithTotal;
        // The correlation needs both the item and the rest to vary; otherwise hasItemTotal stays
        // false and itemTotal stays 0.
        item.hasItemTotal = deviations[i] > 0 && restDeviations > 0;
        if (item.hasItemTotal)
            item.itemTotal = crossWithRest / std::sqrt(deviations[i] * restDeviations);
        // Alpha of the other kItems−1 items: their variances without item i, over the variance of
        // the rest.
        item.hasAlphaIfDeleted = alphaOf(kItems - 1, itemVariances - deviations[i] / (n - 1), restDeviations / (n - 1),
                                         &item.alphaIfDeleted);
        result.items << item;
    }
    result.shown = alphaOf(kItems, itemVariances, totalDeviations / (n - 1), &result.alpha);
    if (!result.shown)
        result.whyNot = AnalysisText::AlphaNoVariance;
    return result;
}

int histogramBin(double score)
{
    // The negated test also sends NaN to −1, because every comparison with NaN is false. Example:
    // 24 gives 4/5 → 0, 25 gives bin 1, and 80 gives 60/5 = 12, the last bin.
    if (!(score >= kLowestScore && score <= kHighestScore))
        return -1;
    return int((score - kLowestScore) / kHistogramBinWidth);
}

// --- Accumulator ---

void Accumulator::add(Group &group, std::optional<double> score, const std::array<int, kItems> &answers)
{
    // Every subject is counted here, even one with no score or with an incomplete sheet.
    ++m_subjects;
    ++group.subjects;
    if (score)
        group.scores.add(qint64(*score));
    // Any answer outside 1 to 4 keeps the whole sheet out of reliability. The score has already
    // been counted, so this return must stay after it.
    for (int answer : answers)
        if (answer < 1 || answer > 4)
            return;
    m_items.add(answers);
}

void Accumulator::add(const SubjectRecord &subject)
{
    // Indexing m_groups creates a group the first time its label is seen.
    add(m_groups[subject.group], subject.scoreValue(), subject.answers);
}

Accumulator::Group &Accumulator::groupOf(QByteArrayView utf8)
{
    // A linear scan over the remembered byte strings; it matches with no UTF-8 decoding.
    for (const auto &[bytes, group] : m_byBytes)
        if (bytes == utf8)
            return *group;
    // On a miss the label is decoded once and found in or added to the map. Pointers into a
    // std::map stay valid as it grows, so the stored Group * does not dangle.
    Group &group = m_groups[QString::fromUtf8(utf8)];
    constexpr qsizetype kRemembered = 64;
    // Only the first 64 distinct labels are remembered. Later ones are decoded on every row but
    // still land in the right group.
    if (m_byBytes.size() < kRemembered)
        m_byBytes.append({utf8.toByteArray(), &group});
    return group;
}

void Accumulator::addRow(const Store::RowValues &row)
{
    // The columns of Questionnaire::subjectColumns: group 7, score 10, the answers from 11.
    std::array<int, kItems> answers{};
    // Each answer cell becomes whatever AnswerKey::AnswerValue gives; a value outside 1 to 4 later
    // keeps the sheet out of reliability.
    for (int item = 0; item < kItems; ++item)
        answers[std::size_t(item)] = AnswerKey::AnswerValue(row.utf8(11 + item));
    add(groupOf(row.utf8(7)), SubjectRecord::number(row.utf8(10)), answers);
}

Results Accumulator::result() const
{
    Results results;
    results.subjects = m_subjects;
    ScoreCounts all;
    std::map<QString, ScoreCounts> byGroup;
    // m_groups is ordered by label. A group with subjects but no score gets no GroupSummary, but
    // it still goes into byGroup so that the F test lists it in withoutScores.
    for (const auto &[group, tally] : m_groups) {
        all.add(tally.scores);
        byGroup[group] = tally.scores;
        if (tally.scores.n() > 0)
            results.groups << GroupSummary{group, tally.scores.summary()};
    }
    results.scored = all.n();
    results.all = all.summary();
    // Only the values 20 to 80 fill the histogram. Scores outside that range still count in all
    // and in the summaries.
    for (qint64 score = kLowestScore; score <= kHighestScore; ++score)
        results.histogram[std::size_t(histogramBin(double(score)))] += all.countOf(score);
    results.anova = oneWayAnova(byGroup);
    results.reliability = m_items.result();
    return results;
}

Results analyse(const QList<SubjectRecord> &subjects)
{
    Accumulator accumulator;
    for (const SubjectRecord &subject : subjects)
        accumulator.add(subject);
    return accumulator.result();
}

}  // namespace Analysis
