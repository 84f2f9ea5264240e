/*
 * Tests text a code point at a time through its UCS-4 form, so characters past U+FFFF, such as the
 * U+E0000 range, are checked whole instead of as surrogate halves. HasInvisibleInCode first
 * applies HasHiddenControls and then adds format characters, spaces other than U+0020 and the
 * letters drawsNothing lists.
 */
#include "ui/textchecks.h"

#include <QList>

namespace {

bool isDirectionMark(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Letters and marks that take no room and show nothing, although they are
// not format characters: a code made of them looks blank.
bool drawsNothing(char32_t c)
{
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)
           || c == 0x2800 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0x1BCA0 && c <= 0x1BCA3)
           || (c >= 0xE0000 && c <= 0xE0FFF);
}

}  // namespace

bool HasHiddenControls(const QString &text)
{
    for (const uint c : text.toUcs4()) {
        // Other_Control takes every C0 and C1 control, tab and newline included, so a code holding
        // a tab is refused as well.
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || isDirectionMark(c))
            return true;
    }
    return false;
}

bool HasInvisibleInCode(const QString &text)
{
    if (HasHiddenControls(text))
        return true;
    for (const uint c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        // Only the plain space passes among space separators; the no-break space U+00A0 is a
        // Separator_Space and so is refused here.
        if (category == QChar::Other_Format || (category == QChar::Separator_Space && c != u' ') || drawsNothing(c))
            return true;
    }
    return false;
}
