#pragma once

#include <QString>

// The analysis window's and the exports' own texts.
namespace AnalysisText {
inline const QString AllGroups = QStringLiteral("همه گروه‌ها");
inline const QString NoGroup = QStringLiteral("بدون گروه");
// Why the F test is not worked out.
inline const QString AnovaNeedsTwoGroups = QStringLiteral("تحلیل واریانس دست‌کم دو گروه لازم دارد که نمره داشته باشند.");
inline const QString AnovaNeedsRepeats =
    QStringLiteral("تحلیل واریانس دست‌کم یک گروه با دو نمره یا بیشتر لازم دارد؛ اینجا هر گروه فقط یک نمره دارد.");
// Groups of the choice that have subjects but not one score: named after the F test.
inline const QString AnovaGroupWithoutScores = QStringLiteral("گروه %1 هیچ نمره‌ای ندارد و در این آزمون نیست.");
inline const QString AnovaGroupsWithoutScores = QStringLiteral("گروه‌های %1 هیچ نمره‌ای ندارند و در این آزمون نیستند.");
inline const QString ListSeparator = QStringLiteral("، ");
inline const QString AnovaNoVariance = QStringLiteral("نمره‌ها درون گروه‌ها هیچ پراکندگی ندارند؛ آزمون F معنا ندارد.");
inline const QString AlphaNeedsRows = QStringLiteral("آلفای کرونباخ دست‌کم دو پاسخ‌نامه کامل (هر بیست پاسخ میان ۱ و ۴) لازم دارد.");
inline const QString AlphaNoVariance = QStringLiteral("نمره کل پاسخ‌نامه‌های کامل هیچ پراکندگی ندارد؛ آلفا را نمی‌توان حساب کرد.");
// Value labels of the answers: the test window's option texts.
inline const QString Answer1 = QStringLiteral("کاملا مخالف");
inline const QString Answer2 = QStringLiteral("مخالف");
inline const QString Answer3 = QStringLiteral("موافقم");
inline const QString Answer4 = QStringLiteral("کاملا موافقم");
// The registration's choices, coded in the exports in this order from 1.
inline const QString Male = QStringLiteral("مرد");
inline const QString Female = QStringLiteral("زن");
inline const QString Single = QStringLiteral("مجرد");
inline const QString Married = QStringLiteral("متأهل");
// Labels of the codes that stand for a missing value in the exports.
inline const QString NotAnswered = QStringLiteral("بی‌پاسخ");
inline const QString NotScored = QStringLiteral("نمره‌گذاری نشده");
inline const QString NotGiven = QStringLiteral("ثبت نشده");
inline const QString NoCode = QStringLiteral("بی‌کد؛ متن در ستون بعد");
// Captions of the variables the codes add.
inline const QString GenderTextCaption = QStringLiteral("جنس (متن بی‌کد)");
inline const QString MaritalTextCaption = QStringLiteral("وضعیت تأهل (متن بی‌کد)");
inline const QString GroupTextCaption = QStringLiteral("گروه (متن بی‌کد)");
// Kinds and measures as a codebook names them.
inline const QString KindText = QStringLiteral("متن");
inline const QString KindNumber = QStringLiteral("عدد");
inline const QString KindCode = QStringLiteral("کد");
inline const QString KindDate = QStringLiteral("تاریخ");
inline const QString MeasureNominal = QStringLiteral("اسمی");
inline const QString MeasureOrdinal = QStringLiteral("ترتیبی");
inline const QString MeasureScale = QStringLiteral("فاصله‌ای");
inline const QString MissingYes = QStringLiteral("بله");
// The tables of the results window, its printed report and the workbook's statistics sheet.
inline const QString GroupColumn = QStringLiteral("گروه");
inline const QString CountColumn = QStringLiteral("تعداد");
inline const QString MeanColumn = QStringLiteral("میانگین");
inline const QString SdColumn = QStringLiteral("انحراف معیار");
inline const QString MinColumn = QStringLiteral("کمینه");
inline const QString MedianColumn = QStringLiteral("میانه");
inline const QString MaxColumn = QStringLiteral("بیشینه");
inline const QString AllRow = QStringLiteral("همه با هم");
inline const QString ItemColumn = QStringLiteral("سؤال");
inline const QString ItemTextColumn = QStringLiteral("متن سؤال");
inline const QString ItemTotalColumn = QStringLiteral("همبستگی با کل");
inline const QString AlphaIfDeletedColumn = QStringLiteral("آلفا بدون سؤال");
inline const QString AnovaCaption = QStringLiteral("تحلیل واریانس یک‌طرفه: ");
inline const QString AlphaCaption = QStringLiteral("آلفای کرونباخ: ");
inline const QString AlphaRows = QStringLiteral(" (از %1 پاسخ‌نامه کامل)");
inline const QString AnovaF = QStringLiteral("F");
inline const QString AnovaDfBetween = QStringLiteral("درجه آزادی بین گروه‌ها");
inline const QString AnovaDfWithin = QStringLiteral("درجه آزادی درون گروه‌ها");
inline const QString AnovaP = QStringLiteral("p");
inline const QString AnovaEtaSquared = QStringLiteral("η²");
inline const QString AlphaValue = QStringLiteral("α");
inline const QString CompleteSheets = QStringLiteral("پاسخ‌نامه کامل");
// The workbook's sheets.
inline const QString SubjectsSheet = QStringLiteral("آزمودنی‌ها");
inline const QString StatisticsSheet = QStringLiteral("آمار گروه‌ها");
inline const QString CodebookSheet = QStringLiteral("کدنامه");
// The document record of the SPSS file and the codebooks' headings.
inline const QString FileLabel = QStringLiteral("Quorvel، %1، %2");
inline const QString DocumentGroup = QStringLiteral("خروجی Quorvel از گروه: %1");
inline const QString DocumentMade = QStringLiteral("تاریخ خروجی: %1");
inline const QString DocumentScale = QStringLiteral("پاسخ‌ها: %1");
inline const QString DocumentMissing = QStringLiteral("کدهای نبود مقدار: %1");
// Refusals of what a format cannot hold.
inline const QString TooLongBytes =
    QStringLiteral("«%1» آزمودنی با کد «%2» %3 بایت است و این قالب در این ستون بیش از %4 بایت جا نمی‌دهد");
inline const QString TooLongCharacters =
    QStringLiteral("«%1» آزمودنی با کد «%2» %3 نویسه است و یک خانه Excel بیش از %4 نویسه جا نمی‌دهد");
inline const QString TooManyRows =
    QStringLiteral("یک برگه Excel بیش از %1 آزمودنی جا نمی‌دهد و این انتخاب %2 آزمودنی دارد؛ خروجی SPSS یا CSV را به کار ببرید");
inline const QString RowsChanged =
    QStringLiteral("شمار آزمودنی‌ها در میانه نوشتن تغییر کرد (میزی دیگر آزمودنی ثبت یا حذف کرد)؛ خروجی را دوباره بگیرید");
// Export failures.
inline const QString UnknownFormat = QStringLiteral("قالب فایل را از پسوند آن نمی‌توان دانست (‎.sav، ‎.xlsx یا ‎.csv): %1");
inline const QString WriteFailed = QStringLiteral("فایل نوشته نشد: %1 (%2)");
// The cause when the library that makes the file fails for a reason the disk does not explain.
inline const QString FormatFailed = QStringLiteral("ساختن فایل در این قالب ممکن نشد");
// The subjects could not be read for an export; the store's cause follows.
inline const QString ReadFailed = QStringLiteral("آزمودنی‌ها از بانک اطلاعات خوانده نشدند و فایلی نوشته نشد.\n%1");
}  // namespace AnalysisText
