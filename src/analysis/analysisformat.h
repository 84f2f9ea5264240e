#pragma once

#include "analysis/statistics.h"

#include <QString>

// How the analysis window, its charts and its printed report write numbers
// for a reader: Persian digits with the Persian decimal separator "٫", a fixed
// number of decimals for each statistic, a negative number kept left to right
// (its minus before its digits) inside right-to-left lines, and a dash where a
// value is not defined, never "nan". The exports keep Latin digits and do not
// come through here.
namespace AnalysisFormat {

// The sign for a value that is not defined.
inline const QString Dash = QStringLiteral("—");
// The Persian decimal separator.
inline constexpr char16_t DecimalSeparator = u'\u066B';

// Decimals of each statistic, the same in every cell of a column, in the
// window and on paper.
namespace Decimals {
inline constexpr int Mean = 2;
inline constexpr int Sd = 2;
inline constexpr int Median = 2;
inline constexpr int Score = 0;  // minimum and maximum: scores are whole numbers
inline constexpr int F = 2;
inline constexpr int P = 3;
inline constexpr int EtaSquared = 3;
inline constexpr int Alpha = 3;
inline constexpr int Correlation = 3;
}  // namespace Decimals

// Persian digits in place of the Latin ones, and the Persian decimal
// separator in place of a point that stands between two digits.
QString persianNumber(const QString &latin);
// A whole number in Persian digits.
QString count(qint64 value);
// Fixed decimals in Persian digits; the dash when the value is not a finite
// number. A negative value is wrapped in a left-to-right isolate.
QString fixed(double value, int decimals);
// A p value to three decimals, "= …", or "< ۰٫۰۰۱".
QString pValue(double p);

// The row of the group table for a summary: n, mean, SD, min, median, max.
QStringList summaryCells(const Analysis::Summary &summary);
// "F(dfB, dfW) = …, p = …, η² = …", or why it is not shown.
QString anovaLine(const Analysis::Anova &anova);
// "α = … (of n complete answer sheets)", or why it is not shown.
QString alphaLine(const Analysis::Reliability &reliability);
// The cells of an item's row after its number and text: mean, SD, r, alpha if deleted.
QStringList itemCells(const Analysis::ItemStatistics &item);

// Text that reads left to right wherever it stands in a right-to-left line:
// a left-to-right isolate, so that it leaves the order round it alone.
QString leftToRight(const QString &text);

}  // namespace AnalysisFormat
