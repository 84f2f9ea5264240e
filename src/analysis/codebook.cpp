/*
 * Builds, once, the table of export variables that every format reads, and turns one stored
 * subject row into the value of any variable in it. `variables()` lists the fixed subject fields
 * followed by one answer variable per item. It works out which stored column each variable reads:
 * a `...Text` companion and `RegDate` share their base field's column, and the answers follow the
 * stored columns. It also caches the UTF-8 labels that `codeOf` matches stored texts against.
 * `valueOf` then chooses, by the variable's kind, whether the row's bytes become a code, a number,
 * a missing code or raw text.
 */
#include "analysis/codebook.h"

#include "analysis/analysistext.h"
#include "analysis/subjectrecords.h"

#include "questionnaire/answerkey.h"

#include <QStringList>

namespace Analysis::Codebook {

namespace {

// Byte widths of the text variables. The database does not bound its texts,
// so the exports do: generous for names and education (a Persian letter is
// two bytes in UTF-8), and the same in every export so that files merge.
constexpr int kCodeWidth = 64;
constexpr int kNameWidth = 255;
constexpr int kShortTextWidth = 32;
constexpr int kUncodedWidth = 64;

// Built once and shared by every answer variable, so each item carries the same five labels, the
// missing code first.
const QList<ValueLabel> &answerLabels()
{
    static const QList<ValueLabel> labels = {{kNotAnswered, AnalysisText::NotAnswered},
                                             {1, AnalysisText::Answer1},
                                             {2, AnalysisText::Answer2},
                                             {3, AnalysisText::Answer3},
                                             {4, AnalysisText::Answer4}};
    return labels;
}

// Numbers the names from 1 after the two missing codes, keeping the labels ascending; for example
// {Male, Female} gives -4 NoCode, -3 NotGiven, 1 Male, 2 Female.
QList<ValueLabel> categories(const QStringList &names)
{
    QList<ValueLabel> labels = {{kNoCode, AnalysisText::NoCode}, {kNotGiven, AnalysisText::NotGiven}};
    for (qsizetype i = 0; i < names.size(); ++i)
        labels.append({int(i) + 1, names[i]});
    return labels;
}

}  // namespace

const QList<Variable> &variables()
{
    // Filled once on first call by the lambda; later calls return the same list, so a variable's
    // index stays fixed for the whole run.
    static const QList<Variable> all = [] {
        const QList<int> uncoded = {kNoCode, kNotGiven};
        QList<Variable> list = {
            {QStringLiteral("Code"), QStringLiteral("کد"), Kind::Text, Measure::Nominal, kCodeWidth, {}, {}},
            {QStringLiteral("FName"), QStringLiteral("نام"), Kind::Text, Measure::Nominal, kNameWidth, {}, {}},
            {QStringLiteral("LName"), QStringLiteral("نام خانوادگی"), Kind::Text, Measure::Nominal, kNameWidth, {}, {}},
            {QStringLiteral("Age"), QStringLiteral("سن"), Kind::Number, Measure::Scale, 3,
             {{kNotGiven, AnalysisText::NotGiven}}, {kNotGiven}},
            {QStringLiteral("Gender"), QStringLiteral("جنس"), Kind::Coded, Measure::Nominal, 2,
             categories({AnalysisText::Male, AnalysisText::Female}), uncoded},
            {QStringLiteral("GenderText"), AnalysisText::GenderTextCaption, Kind::Text, Measure::Nominal, kUncodedWidth, {}, {}},
            {QStringLiteral("Marital"), QStringLiteral("وضعیت تأهل"), Kind::Coded, Measure::Nominal, 2,
             categories({AnalysisText::Single, AnalysisText::Married}), uncoded},
            {QStringLiteral("MaritalText"), AnalysisText::MaritalTextCaption, Kind::Text, Measure::Nominal, kUncodedWidth, {}, {}},
            {QStringLiteral("Education"), QStringLiteral("تحصیلات"), Kind::Text, Measure::Nominal, kNameWidth, {}, {}},
            {QStringLiteral("Group"), QStringLiteral("گروه"), Kind::Coded, Measure::Nominal, 2, categories(groupNames()),
             uncoded},
            {QStringLiteral("GroupText"), AnalysisText::GroupTextCaption, Kind::Text, Measure::Nominal, kUncodedWidth, {}, {}},
            {QStringLiteral("Date"), QStringLiteral("تاریخ ثبت (شمسی)"), Kind::Text, Measure::Nominal, kShortTextWidth, {}, {}},
            {QStringLiteral("Time"), QStringLiteral("ساعت ثبت"), Kind::Text, Measure::Nominal, kShortTextWidth, {}, {}},
            {QStringLiteral("RegDate"), QStringLiteral("تاریخ ثبت (میلادی)"), Kind::Date, Measure::Scale, 11, {}, {}},
            {QStringLiteral("Score"), QStringLiteral("نمره"), Kind::Number, Measure::Scale, 3,
             {{kNotScored, AnalysisText::NotScored}}, {kNotScored}},
        };
        // Answer variables come after all fixed ones, Q1 up to Q`kItems`, each with item set so
        // its column and item text can be found.
        for (int item = 1; item <= kItems; ++item)
            list.append({QStringLiteral("Q%1").arg(item), QStringLiteral("پرسش %1").arg(item), Kind::Answer,
                         Measure::Ordinal, 2, answerLabels(), {kNotAnswered}, item});
        // The row's columns, in the order the subjects are read.
        const QStringList stored = {QStringLiteral("Code"),   QStringLiteral("FName"),   QStringLiteral("LName"),
                                    QStringLiteral("Age"),    QStringLiteral("Education"), QStringLiteral("Gender"),
                                    QStringLiteral("Marital"), QStringLiteral("Group"),  QStringLiteral("Date"),
                                    QStringLiteral("Time"),   QStringLiteral("Score")};
        // A `...Text` name is cut to its base, so GenderText reads the Gender column; RegDate
        // reads Date. Every fixed name then resolves to a column in stored.
        for (Variable &variable : list) {
            QString source = variable.name;
            if (source.endsWith(QLatin1String("Text")))
                source.chop(4);
            else if (source == u"RegDate")
                source = QStringLiteral("Date");
            // Answers sit after the 11 stored columns: Q1 reads column 11, Q2 column 12, and so
            // on.
            variable.column = variable.kind == Kind::Answer ? int(stored.size()) + variable.item - 1
                                                            : int(stored.indexOf(source));
            // Only positive codes are kept, in label order, so `codedTexts[i]` is the text of code
            // i + 1, which `codeOf` relies on.
            if (variable.kind == Kind::Coded)
                for (const ValueLabel &label : variable.labels)
                    if (label.value > 0)
                        variable.codedTexts << label.label.toUtf8();
        }
        return list;
    }();
    return all;
}

namespace {

// Strips ASCII blanks (space, tab, line feed, vertical tab, form feed, carriage return) from both
// ends. These bytes never occur inside a multi-byte UTF-8 character, so the text's characters are
// left whole.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.chop(1);
    return text;
}

}  // namespace

// Matching is exact bytes after trimming. For Gender, a stored " Female " trims to the second
// coded text and gives 2; a blank field gives kNotGiven, and any other text gives kNoCode.
int codeOf(QByteArrayView text, const Variable &variable)
{
    const QByteArrayView stored = trimmed(text);
    if (stored.isEmpty())
        return kNotGiven;
    for (qsizetype i = 0; i < variable.codedTexts.size(); ++i)
        if (stored == variable.codedTexts[i])
            return int(i) + 1;
    return kNoCode;
}

Value valueOf(const Store::RowValues &row, int index)
{
    const Variable &variable = variables().at(index);
    Value value;
    switch (variable.kind) {
    case Kind::Answer: {
        const int answer = AnswerKey::AnswerValue(row.utf8(variable.column));
        // An answer value of zero is turned into the declared missing code rather than left as 0.
        value.number = answer ? answer : kNotAnswered;
        break;
    }
    case Kind::Coded:
        value.number = codeOf(row.utf8(variable.column), variable);
        break;
    case Kind::Number: {
        const QByteArrayView text = row.utf8(variable.column);
        // A blank number takes the variable's first missing code: Age gets kNotGiven and Score
        // kNotScored. A non-blank text that is not a number yields no value, which is
        // system-missing.
        if (trimmed(text).isEmpty())
            value.number = variable.missing.constFirst();
        else
            value.number = SubjectRecord::number(text);  // none when it is not a number
        break;
    }
    case Kind::Text:
        // This relies on the list's order: a category's text variable comes straight after its
        // coded variable and reads the same column. A recognised or blank category therefore
        // leaves the text empty, and only an uncoded text is shown here.
        if (const Variable *coded = index > 0 ? &variables().at(index - 1) : nullptr;
            coded && coded->kind == Kind::Coded && coded->column == variable.column) {
            // A category's text only where it has no code.
            if (codeOf(row.utf8(variable.column), *coded) == kNoCode)
                value.text = row.utf8(variable.column);
        } else {
            value.text = row.utf8(variable.column);
        }
        break;
    // No value is set; each writer converts the stored date itself through `gregorianOfStored`.
    case Kind::Date:
        break;
    }
    return value;
}

QString kindName(Kind kind)
{
    // Coded and Answer variables are described by the same word.
    switch (kind) {
    case Kind::Text: return AnalysisText::KindText;
    case Kind::Number: return AnalysisText::KindNumber;
    case Kind::Coded:
    case Kind::Answer: return AnalysisText::KindCode;
    case Kind::Date: return AnalysisText::KindDate;
    }
    return {};
}

QString measureName(Measure measure)
{
    switch (measure) {
    case Measure::Nominal: return AnalysisText::MeasureNominal;
    case Measure::Ordinal: return AnalysisText::MeasureOrdinal;
    case Measure::Scale: return AnalysisText::MeasureScale;
    }
    return {};
}

}  // namespace Analysis::Codebook
