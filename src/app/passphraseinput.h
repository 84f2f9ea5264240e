#pragma once

#include <QByteArray>
#include <QString>

// A passphrase for the command line's backups, never from the command line
// itself: from an open file descriptor a script hands over, or typed at the
// controlling terminal with the echo off.
namespace PassphraseInput {

// Reads up to the first newline (or the end) of fd; a "\r\n" or "\n" at the
// end is not part of it. False with the reason when nothing can be read.
bool fromDescriptor(int fd, QByteArray *passphrase, QString *error);

// Asks at the terminal with the echo off; twice (the same both times) when
// confirm is set. False with the reason when there is no terminal.
bool fromTerminal(const QString &prompt, bool confirm, QByteArray *passphrase, QString *error);

}  // namespace PassphraseInput
