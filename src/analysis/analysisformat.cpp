/*
 * Turns statistics into the text a reader sees: Latin digits become Persian ones, a point between
 * two digits becomes the Persian separator, a value that is not finite becomes the dash, and a
 * negative value is wrapped in a left-to-right isolate. The cell and line builders all go through
 * fixed and count, so each column keeps the decimals set for it.
 */
#include "analysis/analysisformat.h"

#include "analysis/analysistext.h"

#include "analysis/frmanalysistext.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace AnalysisFormat {

namespace {

bool isLatinDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

QString persianNumber(const QString &latin)
{
    // Reads each character from latin while writing into the copy; every replacement is one QChar,
    // so both strings keep the same indexes. For example "12.50" becomes "۱۲٫۵۰", while ".5" keeps
    // its point because no digit stands before it.
    QString text = latin;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = latin.at(i);
        if (isLatinDigit(c))
            text[i] = QChar(0x06F0 + (c.unicode() - u'0'));
        else if (c == QLatin1Char('.') && i > 0 && i + 1 < latin.size() && isLatinDigit(latin.at(i - 1))
                 && isLatinDigit(latin.at(i + 1)))
            text[i] = QChar(DecimalSeparator);
    }
    return text;
}

QString count(qint64 value)
{
    return persianNumber(QString::number(value));
}

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return Dash;
    // Formats the magnitude alone and adds the sign afterwards. fixed(-0.004, 2) gives "0.00",
    // which has no nonzero digit, so it returns "۰٫۰۰" with no minus; fixed(-1.5, 2) gives "1.50",
    // which is wrapped with its minus.
    const QString latin = QString::number(std::fabs(value), 'f', decimals);
    const QString magnitude = persianNumber(latin);
    // A value that rounds to zero carries no sign; "-0.000" is not a number a reader expects.
    const bool negative =
        value < 0 && std::any_of(latin.cbegin(), latin.cend(), [](QChar c) { return isLatinDigit(c) && c != QLatin1Char('0'); });
    if (!negative)
        return magnitude;
    // In a right-to-left line a bare minus would stand after the digits.
    return leftToRight(QLatin1Char('-') + magnitude);
}

QString pValue(double p)
{
    if (!std::isfinite(p))
        return Dash;
    // A p below 0.001 would otherwise print as "= ۰٫۰۰۰", so it reads "< ۰٫۰۰۱" instead; exactly
    // 0.001 still reads "= ۰٫۰۰۱".
    if (p < 0.001)
        return QStringLiteral("< ") + fixed(0.001, Decimals::P);
    return QStringLiteral("= ") + fixed(p, Decimals::P);
}

QStringList summaryCells(const Analysis::Summary &summary)
{
    // An empty summary still gives six cells, the count and five dashes, so its row lines up with
    // the filled rows.
    if (summary.n == 0)
        return {count(0), Dash, Dash, Dash, Dash, Dash};
    return {count(summary.n),
            fixed(summary.mean, Decimals::Mean),
            summary.hasSd() ? fixed(summary.sd, Decimals::Sd) : Dash,
            fixed(summary.min, Decimals::Score),
            fixed(summary.median, Decimals::Median),
            fixed(summary.max, Decimals::Score)};
}

QString leftToRight(const QString &text)
{
    // Left-to-right isolate, then pop directional isolate.
    return QChar(0x2066) + text + QChar(0x2069);
}

QString anovaLine(const Analysis::Anova &anova)
{
    // Groups of the choice with subjects but no score take no part: said after the test.
    QString absent;
    // One group takes the singular text and several take the plural one; an empty list leaves
    // absent empty.
    if (anova.withoutScores.size() == 1)
        absent = QLatin1Char(' ') + AnalysisText::AnovaGroupWithoutScores.arg(anova.withoutScores.constFirst());
    else if (anova.withoutScores.size() > 1)
        absent = QLatin1Char(' ')
                 + AnalysisText::AnovaGroupsWithoutScores.arg(anova.withoutScores.join(AnalysisText::ListSeparator));
    if (!anova.shown)
        return FrmAnalysisText::AnovaCaption + anova.whyNot + absent;
    // The Latin and Greek statistics are isolated as a whole, so "F(…)" keeps its order inside the
    // right-to-left caption.
    const QString statistics = QStringLiteral("F(%1, %2) = %3, p %4, η² = %5")
                                   .arg(count(anova.dfBetween), count(anova.dfWithin), fixed(anova.f, Decimals::F),
                                        pValue(anova.p), fixed(anova.etaSquared, Decimals::EtaSquared));
    return FrmAnalysisText::AnovaCaption + leftToRight(statistics) + absent;
}

QString alphaLine(const Analysis::Reliability &reliability)
{
    if (!reliability.shown)
        return FrmAnalysisText::AlphaCaption + reliability.whyNot;
    return FrmAnalysisText::AlphaCaption + leftToRight(QStringLiteral("α = ") + fixed(reliability.alpha, Decimals::Alpha))
           + FrmAnalysisText::AlphaRows.arg(count(reliability.n));
}

QStringList itemCells(const Analysis::ItemStatistics &item)
{
    return {fixed(item.mean, Decimals::Mean), fixed(item.sd, Decimals::Sd),
            item.hasItemTotal ? fixed(item.itemTotal, Decimals::Correlation) : Dash,
            item.hasAlphaIfDeleted ? fixed(item.alphaIfDeleted, Decimals::Alpha) : Dash};
}

}  // namespace AnalysisFormat
