// Seals and unseals files from the command line, for tests that read the
// sealed form with another program:
//   backup_sealtool seal PLAIN SEALED
//   backup_sealtool unseal SEALED PLAIN
// The passphrase is everything on standard input, less one trailing newline.
// The output is written through SafeFile, so a refused run leaves no file.
// Exits 0 when the run succeeded, 1 with the refusal's name and detail on the
// error output when it did not, 2 on wrong usage.
#include "backup/sealedbackup.h"
#include "store/safefile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int refused(const char *name, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", name, qUtf8Printable(detail));
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool sealing = args.size() == 4 && args.at(1) == QLatin1String("seal");
    if (!sealing && !(args.size() == 4 && args.at(1) == QLatin1String("unseal"))) {
        std::fputs("usage: backup_sealtool seal PLAIN SEALED | unseal SEALED PLAIN (passphrase on stdin)\n", stderr);
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return refused("Unreadable", QStringLiteral("cannot read the passphrase"));
    QByteArray passphrase = input.readAll();
    if (passphrase.endsWith('\n'))
        passphrase.chop(1);

    SafeFile::Writer out(args.at(3));
    if (!out.open())
        return refused("WriteFailed", out.errorText());
    const SealedBackup::Result result = sealing ? SealedBackup::seal(args.at(2), out, passphrase)
                                                : SealedBackup::unseal(args.at(2), out, passphrase);
    if (!result.ok()) {
        out.cancel();
        return refused(SealedBackup::outcomeName(result.outcome), result.detail);
    }
    if (!out.finish() || !out.commit())
        return refused("WriteFailed", out.errorText());
    return 0;
}
