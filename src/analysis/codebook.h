#pragma once

#include "questionnaire/subjectrecord.h"
#include "store/engine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The variables every export writes, in order, with what their values mean:
// the numeric codes of the categories and their labels, the codes that stand
// for a missing value, and the fixed byte width of every text variable. The
// SPSS file, the workbook's codebook sheet and the CSV codebook all come from
// this one table, so that the three formats agree.
namespace Analysis::Codebook {

using Questionnaire::SubjectRecord;

// Codes that stand for a value that is not there, each declared missing.
inline constexpr int kNotAnswered = -1;  // an item without a 1-4 answer
inline constexpr int kNotScored = -2;    // no score yet
inline constexpr int kNotGiven = -3;     // nothing registered in the field
inline constexpr int kNoCode = -4;       // a text with no code; it stands in the variable's text column

enum class Kind { Text, Number, Coded, Answer, Date };
enum class Measure { Nominal, Ordinal, Scale };

struct ValueLabel
{
    int value;
    QString label;
};

struct Variable
{
    QString name;     // SPSS variable name (Code, FName, ..., Q1 ... Q20)
    QString caption;  // Persian heading and variable label
    Kind kind;
    Measure measure;
    int width = 0;                // bytes of a text variable; digits of a number's print format
    QList<ValueLabel> labels;     // the codes and the missing codes, ascending
    QList<int> missing;           // the codes declared missing
    int item = 0;                 // 1 to 20 for an answer
    int column = -1;              // the read row's column it comes from (subjectColumns' order)
    QList<QByteArray> codedTexts{};// the labels of the positive codes as UTF-8, for a coded variable
};

const QList<Variable> &variables();

// A subject's value of one variable, from the row as read (the columns of
// Questionnaire::subjectColumns). Dates are left to each format.
struct Value
{
    std::optional<double> number;  // a number or a code; none: system-missing
    QByteArrayView text;           // a text variable's UTF-8, valid until the next row
};
Value valueOf(const Store::RowValues &row, int index);

// The numeric code of a category's stored UTF-8 text (blanks around it
// ignored): its code, kNotGiven when it is empty, kNoCode when it has none.
int codeOf(QByteArrayView text, const Variable &variable);

// The words a codebook writes for a kind and a measure.
QString kindName(Kind kind);
QString measureName(Measure measure);

}  // namespace Analysis::Codebook
