#pragma once

#include "analysis/analysisreport.h"
#include "analysis/statistics.h"
#include "report/reportdesign.h"
#include "report/reportlayout.h"
#include "report/resultreports.h"

#include <QStringList>

// The three printed reports with the texts an operator searches for: a name
// in Persian letters and one in Arabic letters (ي and ك), an education,
// a solar date, and the digits of codes and scores.
namespace PrintedReports {

inline const QString PersianName = QStringLiteral("مهدی کریمی");
inline const QString ArabicName = QStringLiteral("علي كريمي");
inline const QString Education = QStringLiteral("دکتری");
inline const QString Date = QStringLiteral("۱۴۰۵/۰۹/۲۰");

inline ResultReports::Clinic clinic()
{
    return {QStringLiteral("درمانگاه ") + PersianName, QStringLiteral("تهران، خیابان ") + ArabicName + QStringLiteral("، پلاک ۱۲")};
}

// The result table of a few subjects, their values as the store keeps them.
inline Report::Design table()
{
    return ResultReports::DataRPrint(clinic());
}

inline Report::Rows tableRows()
{
    const QStringList fields = ResultReports::DataRPrintFields();
    Report::Rows rows(fields);
    const QList<QHash<QString, QString>> subjects{
        {{"Code", "1024"}, {"Group", PersianName}, {"Sen", "34"}, {"Jens", "مرد"}, {"Taahol", "متاهل"},
         {"Tahsil", Education}, {"Nomre", "59"}},
        {{"Code", "1405"}, {"Group", ArabicName}, {"Sen", "۲۷"}, {"Jens", "زن"}, {"Taahol", "مجرد"},
         {"Tahsil", QStringLiteral("كارشناسي ارشد")}, {"Nomre", "۷۳"}},
    };
    for (const auto &subject : subjects) {
        QStringList values;
        for (const QString &field : fields)
            values << subject.value(field);
        rows.append(values);
    }
    return rows;
}

inline ResultReports::CardValues cardValues()
{
    ResultReports::CardValues values;
    values.code = QStringLiteral("1405");
    values.group = ArabicName;
    values.age = QStringLiteral("۳۴");
    values.gender = QStringLiteral("مرد");
    values.marital = QStringLiteral("متاهل");
    values.education = Education;
    values.score = QStringLiteral("59");
    values.address = PersianName + QStringLiteral("، ") + Date;
    return values;
}

// The analysis of a few subjects of two groups, under the clinic above.
inline Report::Design analysis()
{
    QList<Analysis::SubjectRecord> subjects;
    const int scores[] = {41, 59, 66, 73, 35, 48};
    for (int i = 0; i < 6; ++i) {
        Analysis::SubjectRecord subject;
        subject.code = QString::number(1000 + i);
        subject.group = i % 2 ? QStringLiteral("A") : QStringLiteral("B");
        subject.score = QString::number(scores[i]);
        for (int item = 0; item < Analysis::kItems; ++item)
            subject.answers[item] = 1 + (item + i) % 4;
        subjects << subject;
    }
    QStringList items;
    for (int item = 0; item < Analysis::kItems; ++item)
        items << (item % 2 ? ArabicName : PersianName) + QStringLiteral(" ") + Education;
    return AnalysisReportDesign(Analysis::analyse(subjects), items, clinic(), Date);
}

}  // namespace PrintedReports
