/*
 * Holds the fixed texts of the analysis window in one namespace: captions, tab names, chart titles
 * and axes, command captions, file dialog filters, progress and outcome messages, and the report
 * heading. The column headings and table captions are references bound to the AnalysisText strings
 * rather than strings of their own, so the window and AnalysisText show one shared text. Some
 * texts carry QString placeholders (%1, %2, %3) that are filled in order of number.
 */
#pragma once

#include "analysis/analysistext.h"

#include <QString>

// The texts of the analysis window, its charts and its printed report.
namespace FrmAnalysisText {
// WindowCaption and Title are separate constants, so the window's caption and its heading can be
// changed apart even while their texts match.
inline const QString WindowCaption = QStringLiteral("تحلیل و خروجی نتایج");
inline const QString Title = QStringLiteral("تحلیل و خروجی نتایج");
inline const QString GroupCaption = QStringLiteral(" :گروه");
// Subjects of the choice, those with a score, and the complete answer sheets.
inline const QString SubjectCount = QStringLiteral("آزمودنی‌ها: %1   |   دارای نمره: %2   |   پاسخ‌نامه کامل: %3");
// A plain sentence with no placeholder, unlike SubjectCount above it.
inline const QString NoScores = QStringLiteral(
    "هیچ آزمودنی‌ای در این انتخاب هنوز نمره ندارد. پس از کلید گذاری پاسخ‌نامه‌ها، آمار نمره‌ها این‌جا دیده می‌شود.");
// Also a plain sentence with no placeholder.
inline const QString ReadCancelled = QStringLiteral("خواندن آزمودنی‌ها لغو شد؛ آنچه پیش‌تر خوانده شده بود نمایش داده می‌شود.");

// The names of the three tabs: group statistics, item reliability and charts.
inline const QString StatisticsTab = QStringLiteral("آمار گروه‌ها");
inline const QString ItemsTab = QStringLiteral("پایایی سؤال‌ها");
inline const QString ChartsTab = QStringLiteral("نمودارها");

// Columns of the group table.
inline const QString &GroupColumn = AnalysisText::GroupColumn;
// Each of these is a reference, so a change made to the heading in AnalysisText reaches this
// window as well, and no heading can be changed here alone.
inline const QString &CountColumn = AnalysisText::CountColumn;
inline const QString &MeanColumn = AnalysisText::MeanColumn;
inline const QString &SdColumn = AnalysisText::SdColumn;
inline const QString &MinColumn = AnalysisText::MinColumn;
inline const QString &MedianColumn = AnalysisText::MedianColumn;
inline const QString &MaxColumn = AnalysisText::MaxColumn;
inline const QString &AllRow = AnalysisText::AllRow;

// Columns of the item table.
inline const QString &ItemColumn = AnalysisText::ItemColumn;
// Item columns, bound to AnalysisText in the same way as the group columns.
inline const QString &ItemTextColumn = AnalysisText::ItemTextColumn;
inline const QString &ItemTotalColumn = AnalysisText::ItemTotalColumn;
inline const QString &AlphaIfDeletedColumn = AnalysisText::AlphaIfDeletedColumn;

// Captions and row texts for the F test and alpha tables, also references into AnalysisText.
inline const QString &AnovaCaption = AnalysisText::AnovaCaption;
inline const QString &AlphaCaption = AnalysisText::AlphaCaption;
inline const QString &AlphaRows = AnalysisText::AlphaRows;

// Charts.
inline const QString HistogramTitle = QStringLiteral("توزیع نمره‌ها");
// Titles for the three charts: the score histogram, the group means and the item means.
inline const QString GroupMeansTitle = QStringLiteral("میانگین نمره گروه‌ها (± یک انحراف معیار)");
inline const QString ItemMeansTitle = QStringLiteral("میانگین پاسخ هر سؤال");
// Axis labels, two for each of the three charts in the order of their titles above.
inline const QString ScoreAxis = QStringLiteral("نمره");
inline const QString SubjectsAxis = QStringLiteral("تعداد آزمودنی");
inline const QString GroupAxis = QStringLiteral("گروه");
inline const QString MeanScoreAxis = QStringLiteral("میانگین نمره");
inline const QString ItemAxis = QStringLiteral("شماره سؤال");
inline const QString MeanAnswerAxis = QStringLiteral("میانگین پاسخ");
// Legend names for the two series of the group means chart.
inline const QString MeanSeries = QStringLiteral("میانگین");
inline const QString SdSeries = QStringLiteral("یک انحراف معیار بالا و پایین");

// Commands.
inline const QString ExportSavCaption = QStringLiteral("خروجی SPSS");
// Captions of the export, print and close commands, alongside ExportSavCaption.
inline const QString ExportXlsxCaption = QStringLiteral("خروجی Excel");
inline const QString ExportCsvCaption = QStringLiteral("خروجی CSV");
inline const QString PrintCaption = QStringLiteral("چاپ");
inline const QString CloseCaption = QStringLiteral("خروج");

// Reading and exporting.
inline const QString Reading = QStringLiteral("خواندن آزمودنی‌ها...");
// Reading and Exporting label the two kinds of long work, and CancelButton is the way to stop
// either.
inline const QString Exporting = QStringLiteral("نوشتن فایل خروجی...");
inline const QString CancelButton = QStringLiteral("لغو");
inline const QString SaveCaption = QStringLiteral("ذخیره خروجی");
// Filters follow the Qt file dialog form "description (*.ext)", where the pattern in parentheses
// picks the files listed.
inline const QString SavFilter = QStringLiteral("فایل SPSS (*.sav)");
inline const QString XlsxFilter = QStringLiteral("کارپوشه Excel (*.xlsx)");
inline const QString CsvFilter = QStringLiteral("فایل CSV (*.csv)");
// %1 takes the name of the file written, and \n puts it on a line of its own.
inline const QString ExportWritten = QStringLiteral("خروجی در این فایل نوشته شد:\n%1");
// Takes two file names: %1 for the data file and %2 for the codebook.
inline const QString ExportWrittenWithCodebook =
    QStringLiteral("خروجی در این فایل نوشته شد:\n%1\nو کدنامه آن (متغیرها، کدها و کدهای نبود مقدار) در این فایل:\n%2");
// A plain sentence with no placeholder.
inline const QString ExportCancelled = QStringLiteral("نوشتن خروجی لغو شد؛ فایلی ساخته نشد.");
// ErrorCaption and DoneCaption are message box captions, used for failure and for success
// respectively.
inline const QString ErrorCaption = QStringLiteral("خطا");
inline const QString DoneCaption = QStringLiteral("خروجی");
inline const QString ReadFailed = QStringLiteral("آزمودنی‌ها از بانک اطلاعات خوانده نشدند.");

// The printed report.
inline const QString ReportTitle = QStringLiteral("گزارش تحلیل نتایج پرسشنامه سنجش انگیزه شغلی");
// Takes two values, filled in order as %1 and %2.
inline const QString ReportChoice = QStringLiteral("گروه: %1   |   تاریخ: %2");
}  // namespace FrmAnalysisText
