#pragma once

#include <QString>

// A rough measure of how hard a passphrase is to guess, for the hint beside
// the box: the characters' variety and the length, with repeats counting
// half. A hint only: the one rule is kMinimumLength.
namespace PassphraseStrength {

enum class Level { Empty, TooShort, Weak, Fair, Good, Strong };

inline constexpr int kMinimumLength = 8;

// About how many bits of guessing the passphrase is worth.
double bits(const QString &passphrase);
Level level(const QString &passphrase);

// The hint as the dialog shows it; empty for an empty passphrase.
QString hint(Level level);

}  // namespace PassphraseStrength
