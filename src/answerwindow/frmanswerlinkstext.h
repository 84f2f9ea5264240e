/*
 * User-facing Persian texts for the answer-link window, one inline constant each, so every file
 * that includes this header shares a single instance. Texts with %1 or %2 are filled with
 * QString::arg: ServerOn takes the server's base address; NoSuchSubject and WithdrawQuestion take
 * the subject code; Progress takes the answered count and the total, both already in Persian
 * digits. The field captions start with a space and a colon because they stand to the right of
 * their fields in the right-to-left layout. The window also trims LinkCaption and removes its
 * colon to use it as the picture's accessible name.
 */
#pragma once

#include <QString>

// The texts of the window that hands a test to a phone or a tablet.
namespace FrmAnswerLinksText {
inline const QString WindowCaption = QStringLiteral("آزمون روی تلفن یا تبلت");
inline const QString ServerOff = QStringLiteral("کارساز پرسشنامه خاموش است. برای دادن آزمون به تلفن یا تبلت، آن را روشن کنید.");
inline const QString ServerOn = QStringLiteral("کارساز پرسشنامه روشن است: %1");
inline const QString Unencrypted = QStringLiteral(
    "پیوندها و پاسخ‌ها بی‌رمز روی شبکه درمانگاه جابه‌جا می‌شوند (گواهی TLS در quorvel.conf نیامده است).");
inline const QString Encrypted = QStringLiteral("پیوندها و پاسخ‌ها با TLS رمز می‌شوند.");
inline const QString StartServer = QStringLiteral("روشن کردن کارساز");
inline const QString StopServer = QStringLiteral("خاموش کردن کارساز");
inline const QString CodeCaption = QStringLiteral(" :کد آزمودنی");
inline const QString HoursCaption = QStringLiteral(" :اعتبار (ساعت)");
inline const QString MakeLink = QStringLiteral("ساخت پیوند");
inline const QString LinkCaption = QStringLiteral(" :پیوند");
inline const QString LinkHelp = QStringLiteral("آزمودنی این کد را با دوربین تلفن یا تبلت بخواند یا پیوند را در مرورگر باز کند. "
                                               "نخستین دستگاهی که پیوند را باز کند آن را نگه می‌دارد.");
inline const QString OpenLinks = QStringLiteral("پیوندهای باز");
inline const QString CodeColumn = QStringLiteral("کد");
inline const QString ProgressColumn = QStringLiteral("پیشرفت");
inline const QString Progress = QStringLiteral("%1 از %2");
inline const QString UntilColumn = QStringLiteral("اعتبار تا");
inline const QString DeviceColumn = QStringLiteral("دستگاه");
inline const QString DeviceTaken = QStringLiteral("باز شده");
inline const QString DeviceWaiting = QStringLiteral("هنوز باز نشده");
inline const QString ShowLink = QStringLiteral("نمایش پیوند");
inline const QString Withdraw = QStringLiteral("پس گرفتن پیوند");
inline const QString WithdrawQuestion = QStringLiteral("پیوند آزمودنی با کد %1 پس گرفته شود؟ دستگاهی که آن را باز کرده دیگر نمی‌تواند پاسخ دهد.");
inline const QString Close = QStringLiteral("خروج");
inline const QString NeedCode = QStringLiteral("کد آزمودنی را بنویسید.");
inline const QString NoSuchSubject = QStringLiteral("آزمودنی‌ای با کد %1 ثبت نشده است.");
inline const QString NeedServer = QStringLiteral("پیوند ساخته شد، ولی تا کارساز روشن نشود روی تلفن باز نمی‌شود.");
inline const QString HandQuestion = QStringLiteral("این آزمون روی تلفن یا تبلت آزمودنی اجرا شود؟\n"
                                                   "«بله»: پیوند و کد QR آن ساخته می‌شود. «خیر»: آزمون همین‌جا اجرا می‌شود.");
inline const QString Caption = QStringLiteral("آزمون");
}  // namespace FrmAnswerLinksText
