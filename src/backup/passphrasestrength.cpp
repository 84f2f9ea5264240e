/*
 * Scores a passphrase as an effective length times log2 of the size of the character pool its
 * classes span, and maps that score to a Level.
 */
#include "backup/passphrasestrength.h"

#include <QSet>

#include <cmath>

namespace PassphraseStrength {

double bits(const QString &passphrase)
{
    bool lower = false, upper = false, digit = false, persian = false, symbol = false, other = false;
    QSet<uint> distinct;
    // Counting code points means a character outside the Basic Multilingual Plane counts once, not
    // as two UTF-16 units.
    const QList<uint> characters = passphrase.toUcs4();
    for (const uint c : characters) {
        distinct.insert(c);
        if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if ((c >= '0' && c <= '9') || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669))
            digit = true;
        else if (c >= 0x0600 && c <= 0x06FF)
            persian = true;
        else if (c < 0x80)
            symbol = true;
        else
            other = true;
    }
    // Example: "abc12345" spans lower (26) and digit (10), a pool of 36; its 8 distinct characters
    // give 8 × log2 36 ≈ 41.4 bits, which is Fair.
    const int pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (persian ? 32 : 0) + (symbol ? 33 : 0)
                     + (other ? 100 : 0);
    if (pool == 0)
        return 0;
    // Each repeat counts half: "aaaaaaaa" gives 1 + 0.5 × 7 = 4.5, and 4.5 × log2 26 ≈ 21.2 bits,
    // which is Weak.
    const double length = double(distinct.size()) + 0.5 * double(characters.size() - distinct.size());
    return length * std::log2(double(pool));
}

Level level(const QString &passphrase)
{
    if (passphrase.isEmpty())
        return Level::Empty;
    if (passphrase.toUcs4().size() < kMinimumLength)
        return Level::TooShort;
    const double worth = bits(passphrase);
    return worth < 40 ? Level::Weak : worth < 60 ? Level::Fair : worth < 80 ? Level::Good : Level::Strong;
}

QString hint(Level level)
{
    switch (level) {
    case Level::Empty:
        return {};
    case Level::TooShort:
        return QStringLiteral("قدرت رمز: کوتاه — دست‌کم ۸ نویسه لازم است");
    case Level::Weak:
        return QStringLiteral("قدرت رمز: ضعیف — رمز بلندتری از چند واژهٔ بی‌ربط بسازید");
    case Level::Fair:
        return QStringLiteral("قدرت رمز: متوسط — یکی دو واژهٔ دیگر آن را بهتر می‌کند");
    case Level::Good:
        return QStringLiteral("قدرت رمز: خوب");
    case Level::Strong:
        return QStringLiteral("قدرت رمز: قوی");
    }
    return {};
}

}  // namespace PassphraseStrength
