#include "auditwindow/audittrailtext.h"

#include "store/audittrail.h"

#include <QHash>

namespace AuditTrailText {

QString actionName(const QString &action)
{
    using namespace AuditTrail;
    static const QHash<QString, QString> names{
        {Action::Register, QStringLiteral("ثبت آزمودنی")},
        {Action::Details, QStringLiteral("ویرایش مشخصات")},
        {Action::Answer, QStringLiteral("پاسخ")},
        {Action::Score, QStringLiteral("نمره‌گذاری")},
        {Action::Delete, QStringLiteral("حذف آزمودنی")},
        {Action::Backup, QStringLiteral("نسخهٔ پشتیبان")},
        {Action::Restore, QStringLiteral("بازگرداندن پشتیبان")},
        {Action::Theme, QStringLiteral("تغییر پوسته")},
        {Action::Clinic, QStringLiteral("مشخصات مرکز")},
        {Action::Export, QStringLiteral("خروجی فایل")},
        {Action::Print, QStringLiteral("چاپ و PDF")},
        {Action::AnswerLink, QStringLiteral("پیوند پاسخ‌گویی")},
    };
    return names.value(action, action);
}

}  // namespace AuditTrailText
