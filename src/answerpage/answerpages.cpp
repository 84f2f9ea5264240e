/*
 * Builds the answer pages as UTF-8 HTML: page wraps each body in one right-to-left Persian
 * document that loads /s/page.css and /s/page.js, the texts styleSheet and script return.
 * instructions and statement both begin with heading and post a form holding a hidden form token
 * "f", an item number "i" and a "go" button whose value is start, next or back. Every text put
 * into the markup goes through escaped, and numbers meant for the reader go through persianDigits
 * first.
 */
#include "answerpage/answerpages.h"

#include "administration/administrationtext.h"
#include "answerpage/answerpagetext.h"

namespace AnswerPages {

namespace {

// toHtmlEscaped covers <, >, & and the double quote; the single quote is turned into &#39; as
// well, so a value stays inside either kind of attribute quote.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Only the title is escaped here; the body is inserted as it comes, so each caller escapes its own
// pieces. The referrer meta keeps the page's address, which carries the token, out of requests the
// page makes.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html>\n<html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<meta name=\"referrer\" content=\"no-referrer\"><title>")
            + escaped(title)
            + QStringLiteral("</title><link rel=\"stylesheet\" href=\"/s/page.css\"></head><body><main>") + body
            + QStringLiteral("</main><script src=\"/s/page.js\"></script></body></html>\n"))
        .toUtf8();
}

// name goes in unescaped and is a fixed literal at every call; only value is escaped.
QString hidden(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
}

// The subject code is shown in Persian digits inside the SubjectCode text, below the trimmed label
// as heading.
QString heading(const QString &code)
{
    return QStringLiteral("<h1>") + escaped(AdministrationText::SkinLabel3Text.trimmed()) + QStringLiteral("</h1>")
           + QStringLiteral("<p class=\"code\">") + escaped(AnswerPageText::SubjectCode.arg(persianDigits(code)))
           + QStringLiteral("</p>");
}

}  // namespace

// Maps each ASCII digit to the digit at U+06F0 plus its value, so '7' becomes U+06F7; every other
// character, other digit forms included, is kept.
QString persianDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    return result;
}

// i is 0 here, before any statement, while statement pages send their own item number from 1.
QByteArray instructions(const QString &action, const QString &formToken, const QString &code)
{
    const QString body = heading(code) + QStringLiteral("<section class=\"help\"><p>")
                         + escaped(AdministrationText::SkinLabel4Text) + QStringLiteral("</p><p>")
                         + escaped(AdministrationText::SkinLabel5Text) + QStringLiteral("</p><p class=\"scale\">")
                         + escaped(AdministrationText::SkinLabel6Text.trimmed()) + QStringLiteral("</p></section>")
                         + QStringLiteral("<form method=\"post\" action=\"") + escaped(action) + QStringLiteral("\">")
                         + hidden(QStringLiteral("f"), formToken) + hidden(QStringLiteral("i"), QStringLiteral("0"))
                         + QStringLiteral("<div class=\"moves\"><button class=\"next\" name=\"go\" value=\"start\">")
                         + escaped(AdministrationText::Command1Caption) + QStringLiteral("</button></div></form>");
    return page(AnswerPageText::PageTitle, body);
}

QByteArray statement(const Statement &statement)
{
    // Top to bottom as in the test window: strongly agree (4) to strongly disagree (1).
    const struct {
        int value;
        // A reference to the caption constant, which outlives this local array.
        const QString &caption;
    } answers[] = {{4, AdministrationText::Option1Caption},
                   {3, AdministrationText::Option2Caption},
                   {2, AdministrationText::Option3Caption},
                   {1, AdministrationText::Option4Caption}};
    QString options;
    // The radio whose value equals chosen is pre-checked; chosen 0 matches none, so no answer
    // starts selected.
    for (const auto &answer : answers)
        options += QStringLiteral("<label class=\"answer\"><input type=\"radio\" name=\"v\" value=\"%1\"%2><span>%3</span></label>")
                       .arg(answer.value)
                       .arg(statement.chosen == answer.value ? QStringLiteral(" checked") : QString())
                       .arg(escaped(answer.caption));
    // With item 3 and items 20 this is the Progress text filled with 3 and 20 in Persian digits;
    // it serves as the visible counter and as the page title.
    const QString progress = AnswerPageText::Progress.arg(persianDigits(QString::number(statement.item)),
                                                          persianDigits(QString::number(statement.items)));
    // The bar counts answered items, item - 1, so item 1 of 20 shows empty and item 20 shows 19 of
    // 20. The notice paragraph appears only for a non-empty notice, and Back only from item 2 on,
    // since item 1 has no statement before it.
    const QString body =
        heading(statement.code) + QStringLiteral("<p class=\"progress\"><progress max=\"%1\" value=\"%2\"></progress> ")
                                      .arg(statement.items)
                                      .arg(statement.item - 1)
        + escaped(progress) + QStringLiteral("</p>")
        + (statement.notice.isEmpty() ? QString()
                                      : QStringLiteral("<p class=\"notice\" role=\"alert\">") + escaped(statement.notice)
                                            + QStringLiteral("</p>"))
        + QStringLiteral("<form method=\"post\" action=\"") + escaped(statement.action) + QStringLiteral("\">")
        + hidden(QStringLiteral("f"), statement.formToken) + hidden(QStringLiteral("i"), QString::number(statement.item))
        + QStringLiteral("<fieldset><legend>") + escaped(statement.text) + QStringLiteral("</legend>") + options
        + QStringLiteral("</fieldset><div class=\"moves\"><button class=\"next\" name=\"go\" value=\"next\">")
        + escaped(AdministrationText::CmdNextCaption) + QStringLiteral("</button>")
        + (statement.item > 1 ? QStringLiteral("<button class=\"back\" name=\"go\" value=\"back\">")
                                    + escaped(AdministrationText::CmdBackCaption) + QStringLiteral("</button>")
                              : QString())
        + QStringLiteral("</div></form>");
    return page(progress, body);
}

// No form and no link onward, so the sequence of pages ends here.
QByteArray thanks()
{
    return page(AnswerPageText::ThanksTitle, QStringLiteral("<h1>") + escaped(AnswerPageText::ThanksTitle)
                                                 + QStringLiteral("</h1><p class=\"done\">") + escaped(AnswerPageText::Thanks)
                                                 + QStringLiteral("</p>"));
}

// why is escaped like every other text, so any wording can be passed.
QByteArray refusal(const QString &why)
{
    return page(AnswerPageText::RefusedTitle, QStringLiteral("<h1>") + escaped(AnswerPageText::RefusedTitle)
                                                  + QStringLiteral("</h1><p class=\"refused\" role=\"alert\">")
                                                  + escaped(why) + QStringLiteral("</p>"));
}

// Fonts come from the /s/ paths the server fills from disk; ".answer.chosen" repeats the
// :has(input:checked) look for browsers without :has, where the script sets that class.
QByteArray styleSheet()
{
    return QByteArrayLiteral(
        "@font-face{font-family:Nazli;src:url(/s/nazli.ttf) format('truetype');font-weight:normal}\n"
        "@font-face{font-family:Nazli;src:url(/s/nazlib.ttf) format('truetype');font-weight:bold}\n"
        "*{box-sizing:border-box}\n"
        "html{-webkit-text-size-adjust:100%}\n"
        "body{margin:0;background:#f1e2c0;color:#2b1a08;font:20px/1.7 Nazli,'Noto Naskh Arabic',serif}\n"
        "main{max-width:34rem;margin:0 auto;padding:1rem}\n"
        "h1{font-size:1.25rem;margin:.2rem 0 .4rem;color:#1f4e5a}\n"
        ".code{margin:0 0 .8rem;font-size:.95rem}\n"
        ".help p{margin:.5rem 0}.scale{font-weight:bold}\n"
        ".progress{margin:.4rem 0;font-weight:bold}progress{width:100%;height:.6rem;display:block;margin-bottom:.2rem}\n"
        ".notice,.refused{background:#fff4d6;border:2px solid #8a5a12;border-radius:.5rem;padding:.6rem .8rem}\n"
        "fieldset{border:0;margin:0;padding:0}\n"
        "legend{font-size:1.15rem;font-weight:bold;margin-bottom:.8rem;padding:0}\n"
        ".answer{display:flex;align-items:center;gap:.7rem;min-height:3.4rem;margin:.55rem 0;padding:.5rem 1rem;"
        "background:#ffe5b4;border:2px solid #c9a36a;border-radius:.7rem;cursor:pointer}\n"
        ".answer:nth-of-type(even){background:#ffd39b}\n"
        ".answer input{width:1.6rem;height:1.6rem;margin:0;accent-color:#2b1a08}\n"
        ".answer:has(input:checked),.answer.chosen{border:3px solid #2b1a08;font-weight:bold}\n"
        ".answer:focus-within{outline:3px dashed #1f4e5a;outline-offset:2px}\n"
        ".moves{display:flex;gap:.8rem;margin-top:1.2rem}\n"
        "button{flex:1;min-height:3.4rem;font:inherit;font-weight:bold;border-radius:.7rem;border:2px solid #2b1a08;"
        "background:#e2c48e;color:#2b1a08;cursor:pointer}\n"
        "button.next{background:#1f4e5a;color:#fff}\n"
        "button:focus{outline:3px dashed #2b1a08;outline-offset:2px}\n"
        ".done{font-size:1.1rem}\n");
}

// toggle('chosen', ...) clears the class on every other label and sets it only on the label that
// holds the changed and now checked radio.
QByteArray script()
{
    // Marks the chosen answer where the browser lacks :has(), and puts the
    // focus on Next once an answer is chosen. The page works without it.
    return QByteArrayLiteral(
        "document.querySelectorAll('.answer input').forEach(function(input){\n"
        "  input.addEventListener('change',function(){\n"
        "    document.querySelectorAll('.answer').forEach(function(l){l.classList.toggle('chosen',l.contains(input)&&input.checked);});\n"
        "    var next=document.querySelector('button.next');if(next)next.focus();\n"
        "  });\n"
        "});\n");
}

}  // namespace AnswerPages
