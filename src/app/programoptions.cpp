/*
 * Parses the program's command line into a ProgramOptions with QCommandLineParser. asksForNoWindow
 * only checks whether any mode option is present. read does a full parse and then applies the
 * rules in order: at most one mode, each option at most once, companion options only with their
 * own modes, and value ranges. The first broken rule is stored in m_error, and *options is left
 * untouched. Files are made absolute when they are read. usage joins fixed call forms to the
 * Options part of the parser's own help text.
 */
#include "app/programoptions.h"

#include <QFileInfo>

namespace {

QString spelled(const QCommandLineOption &option)
{
    // Uses the last name, so that --help is shown rather than -h.
    return QStringLiteral("--") + option.names().constLast();
}

}  // namespace

CommandLineReader::CommandLineReader()
    : m_printResults(QStringLiteral("print-results"), QStringLiteral("Write the result table to a PDF file."),
                     QStringLiteral("FILE.pdf")),
      m_export(QStringLiteral("export"),
               QStringLiteral("Write the subjects, their answers and scores as an SPSS (.sav), Excel (.xlsx) or CSV (.csv) "
                              "file, as the extension says."),
               QStringLiteral("FILE")),
      m_printAnalysis(QStringLiteral("print-analysis"), QStringLiteral("Write the statistics of the scores to a PDF file."),
                      QStringLiteral("FILE.pdf")),
      m_copyDatabase(QStringLiteral("copy-database"),
                     QStringLiteral("Copy every row from FROM to TO (each a database file or a postgresql:// address) "
                                    "into a new file or an empty server database.")),
      m_serve(QStringLiteral("serve"),
              QStringLiteral("Serve the answer page for phones and tablets without windows, until stopped (SIGTERM).")),
      m_listen(QStringLiteral("listen"),
               QStringLiteral("With --serve: listen on ADDRESS:PORT instead of what quorvel.conf says (0.0.0.0:8480)."),
               QStringLiteral("ADDRESS:PORT")),
      m_link(QStringLiteral("link"),
             QStringLiteral("Make a one-time answer-page link for the registered subject CODE and print it."),
             QStringLiteral("CODE")),
      m_hours(QStringLiteral("hours"), QStringLiteral("With --link: how many hours the link stays valid (2)."),
              QStringLiteral("H")),
      m_verifyAudit(QStringLiteral("verify-audit"),
                    QStringLiteral("Check that no entry of the audit trail was changed or removed, and name the first "
                                   "that was.")),
      m_backup(QStringLiteral("backup"),
               QStringLiteral("Write a checked backup of the database to FILE; with --encrypt, sealed with a "
                              "passphrase."),
               QStringLiteral("FILE")),
      m_restore(QStringLiteral("restore"),
                QStringLiteral("Put the backup FILE in place of the database; an encrypted backup asks for its "
                               "passphrase."),
                QStringLiteral("FILE")),
      m_encrypt(QStringLiteral("encrypt"),
                QStringLiteral("With --backup: seal the backup with a passphrase, asked twice at the terminal unless "
                               "--passphrase-fd gives it.")),
      m_passphraseFd(QStringLiteral("passphrase-fd"),
                     QStringLiteral("With --backup or --restore: read the passphrase from file descriptor N (up to "
                                    "the first newline) instead of the terminal; never give it on the command line."),
                     QStringLiteral("N")),
      m_version(QStringLiteral("version"), QStringLiteral("Print the version and the data folder in use.")),
      m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this usage.")),
      m_group(QStringLiteral("group"), QStringLiteral("With the three file options: only the subjects of group G."),
              QStringLiteral("G")),
      m_database(QStringLiteral("database"),
                 QStringLiteral("Work on the PostgreSQL database at URL for this run instead of the one quorvel.conf "
                                "names or the file; --database=URL is the same."),
                 QStringLiteral("URL"))
{
    // The order in which options are added here is also the order in which helpText lists them in
    // usage().
    for (const QCommandLineOption *option : {&m_database, &m_printResults, &m_export, &m_printAnalysis, &m_group,
                                             &m_copyDatabase, &m_serve, &m_listen, &m_link, &m_hours, &m_verifyAudit, &m_backup, &m_restore, &m_encrypt,
                                             &m_passphraseFd, &m_version, &m_help})
        m_parser.addOption(*option);
}

// The parse result is ignored on purpose, because Qt's own options may still be present and would
// count as unknown.
bool CommandLineReader::asksForNoWindow(const QStringList &arguments)
{
    // A failed reading still records the options it did recognise.
    m_parser.parse(arguments);
    for (const auto &[option, mode] : modes())
        if (m_parser.isSet(*option))
            return true;
    return false;
}

// A list's order decides the wording of a conflict: the earlier option is named first. For
// example, "--version --backup f" gives "--backup and --version cannot be given together".
QList<QPair<const QCommandLineOption *, CommandMode>> CommandLineReader::modes() const
{
    return {{&m_printResults, CommandMode::PrintResults}, {&m_export, CommandMode::Export},
            {&m_printAnalysis, CommandMode::PrintAnalysis}, {&m_copyDatabase, CommandMode::CopyDatabase},
            {&m_serve, CommandMode::Serve}, {&m_link, CommandMode::Link}, {&m_verifyAudit, CommandMode::VerifyAudit},
            {&m_backup, CommandMode::Backup}, {&m_restore, CommandMode::Restore},
            {&m_version, CommandMode::Version}, {&m_help, CommandMode::Help}};
}

bool CommandLineReader::refuse(const QString &reason)
{
    m_error = reason;
    return false;
}

bool CommandLineReader::read(const QStringList &arguments, ProgramOptions *options)
{
    m_error.clear();
    // Unknown options, and a value option at the very end with no value after it, fail here.
    if (!m_parser.parse(arguments))
        return refuse(m_parser.errorText());
    // optionNames lists each occurrence separately. For example, "--group a --group b" holds
    // "group" twice and is refused instead of one value silently winning.
    const QStringList found = m_parser.optionNames();
    for (const QString &name : found)
        if (found.count(name) > 1)
            return refuse(QStringLiteral("--%1 is given more than once").arg(name));

    // Results are built in a local copy and written to *options only at the end, so a refusal
    // leaves the caller's options as they were.
    ProgramOptions read;
    const QCommandLineOption *modeOption = nullptr;
    for (const auto &[option, mode] : modes()) {
        if (!m_parser.isSet(*option))
            continue;
        if (modeOption)
            return refuse(QStringLiteral("%1 and %2 cannot be given together").arg(spelled(*modeOption), spelled(*option)));
        modeOption = option;
        read.mode = mode;
    }

    const bool writesAFile = read.mode == CommandMode::PrintResults || read.mode == CommandMode::Export
                             || read.mode == CommandMode::PrintAnalysis;
    // When no mode is chosen, there is no mode option to name, so the message lists the modes that
    // accept --group.
    if (m_parser.isSet(m_group) && !writesAFile)
        return refuse(modeOption ? QStringLiteral("--group does not go with %1").arg(spelled(*modeOption))
                                 : QStringLiteral("--group goes only with --print-results, --export or --print-analysis"));
    if (m_parser.isSet(m_listen) && read.mode != CommandMode::Serve)
        return refuse(QStringLiteral("--listen goes only with --serve"));
    if (m_parser.isSet(m_hours) && read.mode != CommandMode::Link)
        return refuse(QStringLiteral("--hours goes only with --link"));
    const bool copiesABackup = read.mode == CommandMode::Backup || read.mode == CommandMode::Restore;
    if (m_parser.isSet(m_encrypt) && read.mode != CommandMode::Backup)
        return refuse(QStringLiteral("--encrypt goes only with --backup"));
    if (m_parser.isSet(m_passphraseFd) && !copiesABackup)
        return refuse(QStringLiteral("--passphrase-fd goes only with --backup or --restore"));
    if (m_parser.isSet(m_passphraseFd)) {
        bool ok = false;
        // A non-number sets ok to false. "-1" parses, but the check below refuses it.
        read.passphraseFd = m_parser.value(m_passphraseFd).toInt(&ok);
        if (!ok || read.passphraseFd < 0)
            return refuse(QStringLiteral("--passphrase-fd needs the number of an open file descriptor"));
    }
    // With --backup, a passphrase descriptor implies encryption even without --encrypt. With
    // --restore, encrypt stays false and the backup itself tells whether a passphrase is needed.
    read.encrypt = read.mode == CommandMode::Backup && (m_parser.isSet(m_encrypt) || m_parser.isSet(m_passphraseFd));
    if (copiesABackup) {
        // In "--backup --encrypt", the parser takes "--encrypt" as the value of --backup, so a
        // value that starts with "--" is refused as a missing file.
        const QString file = m_parser.value(*modeOption);
        if (file.isEmpty() || file.startsWith(QLatin1String("--")))
            return refuse(QStringLiteral("%1 needs a file").arg(spelled(*modeOption)));
        // The path is resolved against the current directory as it is when the arguments are read.
        read.file = QFileInfo(file).absoluteFilePath();
    }
    if (read.mode == CommandMode::Serve)
        read.listen = m_parser.value(m_listen);
    if (read.mode == CommandMode::Link) {
        read.code = m_parser.value(m_link);
        if (read.code.isEmpty())
            return refuse(QStringLiteral("--link needs a subject's code"));
        if (m_parser.isSet(m_hours)) {
            bool ok = false;
            read.hours = m_parser.value(m_hours).toInt(&ok);
            // Hours run from 1 to 24 * 7 = 168. When --hours is absent, hours stays 0.
            if (!ok || read.hours < 1 || read.hours > 24 * 7)
                return refuse(QStringLiteral("--hours needs a whole number of hours from 1 to 168"));
        }
    }
    const bool usesTheStore = writesAFile || read.mode == CommandMode::Serve
                              || read.mode == CommandMode::Link || read.mode == CommandMode::VerifyAudit || copiesABackup;
    if (m_parser.isSet(m_database)) {
        // --database is allowed with no mode, which gives the windowed run. It is refused with
        // --copy-database, --version and --help.
        if (modeOption && !usesTheStore)
            return refuse(QStringLiteral("--database does not go with %1").arg(spelled(*modeOption)));
        read.database = m_parser.value(m_database);
        if (read.database.isEmpty() || read.database.startsWith(QLatin1String("--")))
            return refuse(QStringLiteral("--database needs an address"));
    }

    const QStringList positional = m_parser.positionalArguments();
    // --copy-database takes no value of its own, and FROM and TO arrive as positional arguments.
    if (read.mode == CommandMode::CopyDatabase) {
        // How many places were given is the copy's own to judge.
        read.places = positional;
    } else if (!positional.isEmpty()) {
        return refuse(QStringLiteral("آرگومان ناشناخته: %1").arg(positional.join(QLatin1Char(' '))));
    }

    if (writesAFile) {
        // For these three modes, modeOption is always set, because writesAFile depends on a mode
        // having been chosen.
        const QString file = m_parser.value(*modeOption);
        // The file is named from where the command was given, before the program folder becomes current.
        if (!file.isEmpty())
            read.file = QFileInfo(file).absoluteFilePath();
        read.group = m_parser.value(m_group);
        // groupGiven tells "--group=" with an empty value apart from no --group at all, which the
        // empty group alone cannot do.
        read.groupGiven = m_parser.isSet(m_group);
    }
    *options = read;
    return true;
}

QString CommandLineReader::usage() const
{
    // The text from "Options:" onward replaces Qt's own usage line with the call forms written out
    // above.
    const QString options = m_parser.helpText();
    return QStringLiteral("Usage: quorvel [--database URL]\n"
                          "       quorvel --print-results FILE.pdf [--group G] [--database URL]\n"
                          "       quorvel --export FILE.sav|FILE.xlsx|FILE.csv [--group G] [--database URL]\n"
                          "       quorvel --print-analysis FILE.pdf [--group G] [--database URL]\n"
                          "       quorvel --copy-database FROM TO\n"
                          "       quorvel --serve [--listen ADDRESS:PORT] [--database URL]\n"
                          "       quorvel --link CODE [--hours H] [--database URL]\n"
                          "       quorvel --verify-audit [--database URL]\n"
                          "       quorvel --backup FILE [--encrypt] [--passphrase-fd N] [--database URL]\n"
                          "       quorvel --restore FILE [--passphrase-fd N] [--database URL]\n"

                          "       quorvel --version\n\n")
           + options.mid(options.indexOf(QLatin1String("Options:")));
}
