/*
 * Holds the audit trail window's captions, messages and column headers as inline constants, so
 * every translation unit shares one definition. The messages that contain %1 or %2 are patterns
 * that take their values through QString::arg, in the order of the numbers.
 */
#pragma once

#include <QString>

// The texts of the audit trail's window.
namespace FrmAuditTrailText {

inline const QString WindowCaption = QStringLiteral("سوابق تغییرات");
inline const QString CodeCaption = QStringLiteral("کد آزمودنی:");
inline const QString ActionCaption = QStringLiteral("نوع رویداد:");
inline const QString FromCaption = QStringLiteral("از تاریخ:");
inline const QString ToCaption = QStringLiteral("تا تاریخ:");
// Help text for both date boxes. Dates are solar, written year/month/day, and an empty box sets no
// bound on that side of the range.
inline const QString DateHelp = QStringLiteral("تاریخ خورشیدی، مانند ۱۴۰۵/۰۹/۲۲؛ خالی یعنی بدون مرز");
inline const QString AllActions = QStringLiteral("همه");
inline const QString Show = QStringLiteral("نمایش");
inline const QString Verify = QStringLiteral("بررسی زنجیره");
inline const QString ExportCsv = QStringLiteral("خروجی CSV");
inline const QString Close = QStringLiteral("بستن");
inline const QString Shown = QStringLiteral("%1 رویداد نشان داده شد.");
// This count suits a list cut at FrmAuditTrail::kShownEntries newest entries. It points the
// operator to the CSV export, which holds every entry.
inline const QString ShownNewest = QStringLiteral("%1 رویداد تازه‌تر نشان داده شد؛ برای همهٔ رویدادها خروجی CSV بگیرید.");
// Quotes the date as typed in %1. The pattern is split over two literals, which the compiler joins
// into one.
inline const QString BadDate = QStringLiteral("تاریخ «%1» درست نیست. آن را به صورت سال/ماه/روز خورشیدی بنویسید، "
                                              "مانند ۱۴۰۵/۰۹/۲۲، یا خالی بگذارید.");
inline const QString NotRead = QStringLiteral("سوابق تغییرات خوانده نشد.");
// Whole and Broken report the chain check. Each takes two values through arg, and the second value
// falls on its own line after the newline.
inline const QString Whole = QStringLiteral("زنجیرهٔ سوابق سالم است: %1 رویداد، از اولی تا آخری، دست نخورده است.\n"
                                            "چکیدهٔ آخرین رویداد: %2");
inline const QString Broken = QStringLiteral("زنجیرهٔ سوابق در رویداد شمارهٔ %1 شکسته است: این رویداد یا رویدادی "
                                             "پیش از آن پس از ثبت تغییر کرده یا حذف شده است.\n%2");
inline const QString ExportCaption = QStringLiteral("ذخیرهٔ سوابق تغییرات به صورت CSV");
inline const QString Exported = QStringLiteral("%1 رویداد در فایل CSV نوشته شد.");
inline const QString Error = QStringLiteral("خطا");
inline const QString Notice = QStringLiteral("سوابق تغییرات");

// The grid's columns.
inline const QString ColumnSeq = QStringLiteral("شماره");
inline const QString ColumnTime = QStringLiteral("زمان");
inline const QString ColumnDesk = QStringLiteral("رایانه");
inline const QString ColumnUser = QStringLiteral("کاربر");
inline const QString ColumnAction = QStringLiteral("رویداد");
inline const QString ColumnCode = QStringLiteral("کد");
inline const QString ColumnDetails = QStringLiteral("جزئیات");

}  // namespace FrmAuditTrailText
