/*
 * Reads a backup passphrase either from a descriptor that is already open or from the controlling
 * terminal. Both paths read one line a byte at a time through readLine. On the terminal path, the
 * prompt is written first, echo is turned off only around the read, and a newline is written
 * afterwards. Any buffer that fails, or that was only used for the confirming read, is overwritten
 * with zeros before it is given up.
 */
#include "app/passphraseinput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace PassphraseInput {

namespace {

// Longer lines are not passphrases but a wrong file handed over.
constexpr qsizetype kLongest = 4096;

// Reads one line from fd, a byte at a time so nothing past the newline is taken.
bool readLine(int fd, QByteArray *line, QString *error)
{
    line->clear();
    for (;;) {
        char c = 0;
        // One byte per read, so nothing past the newline is taken from the descriptor.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = QStringLiteral("the passphrase could not be read from descriptor %1: %2")
                         .arg(fd)
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // The end of input finishes the line just as a newline does, so a file without a final
        // newline still gives its passphrase.
        if (got == 0 || c == '\n')
            break;
        line->append(c);
        // Up to 4096 bytes are accepted. The 4097th byte makes size exceed kLongest, and the
        // partial text is zeroed before the failure is returned.
        if (line->size() > kLongest) {
            line->fill('\0');
            *error = QStringLiteral("the passphrase from descriptor %1 is longer than %2 bytes").arg(fd).arg(kLongest);
            return false;
        }
    }
    // Drops the carriage return of a CRLF line.
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

// The terminal with its echo off while it lives.
class QuietTerminal
{
public:
    explicit QuietTerminal(int fd) : m_fd(fd)
    {
        // When fd is not a terminal, tcgetattr fails and m_changed stays false. The read then goes
        // on with echo unchanged, and the destructor restores nothing.
        if (::tcgetattr(fd, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also throws away input typed before the prompt appeared.
            m_changed = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~QuietTerminal()
    {
        if (m_changed)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_changed = false;
};

void say(int fd, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write error or a zero-byte write ends the output silently, because the prompt is best
        // effort.
        if (wrote <= 0)
            return;
        done += wrote;
    }
}

bool askOnce(int tty, const QString &prompt, QByteArray *passphrase, QString *error)
{
    say(tty, prompt);
    bool read = false;
    {
        // The inner scope restores echo before the trailing newline is written. That newline
        // stands in for the Enter key, which was not echoed.
        const QuietTerminal quiet(tty);
        read = readLine(tty, passphrase, error);
    }
    say(tty, QStringLiteral("\n"));
    return read;
}

}  // namespace

bool fromDescriptor(int fd, QByteArray *passphrase, QString *error)
{
    // F_GETFD fails on a descriptor that is not open, which gives a clearer error than a failed
    // read would.
    if (::fcntl(fd, F_GETFD) < 0) {
        *error = QStringLiteral("--passphrase-fd %1: no such open file descriptor").arg(fd);
        return false;
    }
    return readLine(fd, passphrase, error);
}

bool fromTerminal(const QString &prompt, bool confirm, QByteArray *passphrase, QString *error)
{
    // /dev/tty reaches the controlling terminal even when stdin and stdout are redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        *error = QStringLiteral("no terminal to ask the passphrase at: give it with --passphrase-fd N");
        return false;
    }
    bool ok = askOnce(tty, prompt, passphrase, error);
    if (ok && confirm) {
        QByteArray again;
        ok = askOnce(tty, QStringLiteral("Again: "), &again, error);
        if (ok && again != *passphrase) {
            *error = QStringLiteral("the two passphrases differ");
            ok = false;
        }
        again.fill('\0');
    }
    ::close(tty);
    if (!ok)
        passphrase->fill('\0');
    return ok;
}

}  // namespace PassphraseInput
