/*
 * Holds the answer pages' Persian texts as inline constants, one definition shared by every file
 * that includes this header. The %1 and %2 markers are filled by QString::arg: SubjectCode takes
 * the code in Persian digits in heading, and Progress takes the item and the count in statement.
 * The rest are passed whole, as page titles, body texts or the reason given to refusal.
 */
#pragma once

#include <QString>

// The answer page's own texts and those of the window that hands a test to
// a phone or a tablet.
namespace AnswerPageText {
inline const QString PageTitle = QStringLiteral("پرسشنامه");
inline const QString SubjectCode = QStringLiteral("کد آزمودنی: %1");
// %1 is the current item and %2 the number of items, both in Persian digits; the filled text also
// becomes the statement page's title.
inline const QString Progress = QStringLiteral("%1 از %2");
inline const QString ChooseFirst = QStringLiteral("پیش از رفتن به جمله بعد، یکی از پاسخ‌ها را برگزینید.");
inline const QString ThanksTitle = QStringLiteral("سپاسگزاریم");
inline const QString Thanks =
    QStringLiteral("پاسخ‌های شما ثبت شد. از همکاری شما سپاسگزاریم. اکنون می‌توانید این صفحه را ببندید.");
inline const QString RefusedTitle = QStringLiteral("این پیوند باز نمی‌شود");
inline const QString UnknownLink = QStringLiteral("این پیوند شناخته نیست. نشانی را دوباره از روی صفحه درمانگاه وارد کنید.");
inline const QString ExpiredLink = QStringLiteral("زمان این پیوند گذشته است. برای پیوند تازه به مسئول آزمون بگویید.");
inline const QString WithdrawnLink = QStringLiteral("این پیوند پس گرفته شده است. برای پیوند تازه به مسئول آزمون بگویید.");
inline const QString DoneLink = QStringLiteral("این پرسشنامه پیش‌تر کامل شده است و دیگر باز نمی‌شود.");
inline const QString InUseLink = QStringLiteral("این پیوند روی دستگاه دیگری باز شده است و فقط همان دستگاه می‌تواند با آن پاسخ دهد.");
inline const QString NoSheet = QStringLiteral("پاسخ‌نامه این آزمودنی دیگر در درمانگاه نیست. به مسئول آزمون بگویید.");
inline const QString TooManyTries =
    QStringLiteral("از این دستگاه چند بار پیوند نادرست خواسته شد. چند دقیقه دیگر دوباره بکوشید.");
inline const QString NotStored =
    QStringLiteral("پاسخ ذخیره نشد، چون بانک اطلاعات درمانگاه اکنون در دسترس نیست. چند لحظه دیگر دوباره بکوشید.");
inline const QString NotFound = QStringLiteral("این صفحه وجود ندارد.");
// NotAllowed, TooLarge and Busy are the reasons the server sends with status 405, 413 and 503.
inline const QString NotAllowed = QStringLiteral("این درخواست پذیرفته نیست.");
inline const QString TooLarge = QStringLiteral("این درخواست بیش از اندازه بزرگ است.");
inline const QString Busy = QStringLiteral("کارساز پرسشنامه در حال بسته شدن است.");
inline const QString StaleForm = QStringLiteral("این برگه کهنه بود؛ پاسخ این جمله را دوباره برگزینید.");
}  // namespace AnswerPageText
