#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The answer page's HTML: Persian, right to left, made for a phone first,
// plain forms that work without scripts. Every text put in is escaped.
namespace AnswerPages {

// Persian digits in place of the Latin ones.
QString persianDigits(const QString &text);

// The instructions of the test window and its Start.
QByteArray instructions(const QString &action, const QString &formToken, const QString &code);

struct Statement
{
    QString action;     // the form's target path
    QString formToken;
    QString code;
    int item = 1;       // 1 to 20
    int items = 20;
    QString text;       // the statement
    int chosen = 0;     // 1 to 4, 0 when none
    QString notice;     // shown above the answers when not empty
};
QByteArray statement(const Statement &page);

QByteArray thanks();
// A page that says why nothing more can be done here.
QByteArray refusal(const QString &why);

// The page's style and its small script, served beside it.
QByteArray styleSheet();
QByteArray script();

}  // namespace AnswerPages
