#include "runprogram.h"
#include "store/audittrail.h"
#include "support/programrun.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// The program's command line as a script gives it: every form it takes still
// works, --database=URL and --database URL choose the same store, and what it
// cannot read is refused with the usage before any window opens or any file
// is written.
class TestCommandLine : public QObject
{
    Q_OBJECT

    // A windowed start prints its main window's size and ends, so a start
    // that should have been refused shows on the standard output at once.
    static QProcessEnvironment stopAtFirstPaint()
    {
        return environmentWith(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    }

    static ProgramRun run(const ProgramFolder &folder, const QStringList &arguments)
    {
        return runToEnd(folder.filePath(QStringLiteral("quorvel")), arguments, folder.path(), stopAtFirstPaint(), 30000);
    }

    static void prepare(ProgramFolder &folder)
    {
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVERIFY(copyProgramInto(folder));
        QVERIFY(folder.exec(QStringLiteral("INSERT INTO \"ide\" (\"Code\", \"FName\", \"Group\", \"Nomre\") VALUES "
                                           "('5101', 'A1', 'A', '57'), ('5102', 'B1', 'B', '63')")));
    }

    // Every file and folder under path, hidden ones too, with its size.
    static QStringList contentsOf(const QString &path)
    {
        QStringList found;
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            found << QStringLiteral("%1 %2").arg(QDir(path).relativeFilePath(entry.filePath())).arg(entry.isDir() ? -1 : entry.size());
        }
        found.sort();
        return found;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void refusedWithTheUsageAndNothingDone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("mistyped option") << QStringList{"--exprot", "x.csv"} << "'exprot'";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "'bogus'";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "'x'";
        QTest::newRow("stray argument") << QStringList{"x.csv"} << "x.csv";
        QTest::newRow("stray argument after a file") << QStringList{"--export", "out.csv", "stray"} << "stray";
        QTest::newRow("stray argument after --version") << QStringList{"--version", "stray"} << "stray";
        QTest::newRow("two modes") << QStringList{"--print-results", "a.pdf", "--export", "b.csv"}
                                   << "--print-results and --export";
        QTest::newRow("a file option given twice") << QStringList{"--export", "a.csv", "--export", "b.csv"} << "--export";
        QTest::newRow("--group without a file") << QStringList{"--group", "A"} << "--group";
        QTest::newRow("--group with --copy-database") << QStringList{"--copy-database", "a.mdb", "b.mdb", "--group", "A"}
                                                      << "--copy-database";
        QTest::newRow("--database with nothing after it") << QStringList{"--database"} << "Missing value after '--database'";
        QTest::newRow("--database= with nothing after it") << QStringList{"--database="} << "--database needs an address";
        QTest::newRow("--database followed by an option") << QStringList{"--database", "--export", "x.csv"}
                                                          << "--database needs an address";
        QTest::newRow("--database given twice")
            << QStringList{"--database", "postgresql://h/a", "--database=postgresql://h/b", "--export", "x.csv"} << "--database";
    }
    // --verify-audit: whole, or broken at the entry it names, with the exit status saying which.
    void verifyAuditNamesTheFirstBrokenEntry()
    {
        ProgramFolder folder;
        QVERIFY(copyProgramInto(folder));
        for (const char *code : {"1", "2", "3"})
            QVERIFY(AuditTrail::record(AuditTrail::Action::Register, QString::fromLatin1(code)));
        Run whole = runProgram(folder, {QStringLiteral("--verify-audit")});
        QCOMPARE(whole.status, 0);
        QVERIFY(folder.exec(QStringLiteral("DELETE FROM \"AuditTrail\" WHERE \"Seq\" = 2")));
        const Run broken = runProgram(folder, {QStringLiteral("--verify-audit")});
        QCOMPARE(broken.status, 1);
        QVERIFY2(broken.errors.contains(QStringLiteral("broken at entry 3: entry 3 follows entry 1")), qPrintable(broken.errors));
    }

    void refusedWithTheUsageAndNothingDone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        ProgramFolder folder;
        prepare(folder);
        const QStringList before = contentsOf(folder.path());
        const ProgramRun refused = run(folder, arguments);
        QVERIFY2(refused.finished, qPrintable(refused.errors));
        QCOMPARE(refused.status, 2);
        QCOMPARE(refused.output, QString());
        const QRegularExpression reasonLine(QStringLiteral("^quorvel: .*") + QRegularExpression::escape(reason),
                                            QRegularExpression::MultilineOption);
        QVERIFY2(reasonLine.match(refused.errors).hasMatch(), qPrintable(refused.errors));
        QVERIFY2(refused.errors.contains(QLatin1String("Usage: quorvel")) && refused.errors.contains(QLatin1String("--database <URL>")),
                 qPrintable(refused.errors));
        QCOMPARE(contentsOf(folder.path()), before);
    }

    // What scripts, tests and benchmarks already give keeps working: Qt's own
    // options anywhere, both spellings of a value, options in any order.
    void acceptedFormsStillWork_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QString>("prints");
        QTest::newRow("windows") << QStringList{} << "" << "[0-9]+ [0-9]+\n";
        QTest::newRow("windows, Qt's options") << QStringList{"-platform", "offscreen", "-style", "Fusion"} << "" << "[0-9]+ [0-9]+\n";
        QTest::newRow("--export FILE") << QStringList{"--export", "out.csv"} << "out.csv" << "";
        QTest::newRow("--export=FILE") << QStringList{"--export=out.csv"} << "out.csv" << "";
        QTest::newRow("--export after Qt's option") << QStringList{"-platform", "offscreen", "--export", "out.csv"} << "out.csv" << "";
        QTest::newRow("--export before Qt's option") << QStringList{"--export", "out.csv", "-platform", "offscreen"} << "out.csv" << "";
        QTest::newRow("--group before the file") << QStringList{"--group", "A", "--export", "out.csv"} << "out.csv" << "";
        QTest::newRow("--group=G") << QStringList{"--print-results", "out.pdf", "--group=A"} << "out.pdf" << "";
        QTest::newRow("--print-analysis=FILE") << QStringList{"--print-analysis=out.pdf"} << "out.pdf" << "";
        QTest::newRow("--copy-database") << QStringList{"--copy-database", "DBQORV/DBQORV.mdb", "copy.mdb"} << "copy.mdb"
                                         << "quorvel: ";
        QTest::newRow("--version") << QStringList{"--version"} << "" << "Quorvel [0-9.]+\ndata: ";
        QTest::newRow("--help") << QStringList{"--help"} << "" << "Usage: quorvel ";
    }
    void acceptedFormsStillWork()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, writes);
        QFETCH(QString, prints);
        ProgramFolder folder;
        prepare(folder);
        if (arguments.contains(QLatin1String("--copy-database")) && ProgramFolder::onServer())
            arguments.replace(1, folder.serverUrl());
        const ProgramRun accepted = run(folder, arguments);
        QVERIFY2(accepted.finished, qPrintable(accepted.errors));
        QVERIFY2(accepted.status == 0, qPrintable(accepted.errors));
        QVERIFY2(QRegularExpression(QStringLiteral("^") + prints).match(accepted.output).hasMatch(), qPrintable(accepted.output));
        if (!writes.isEmpty())
            QVERIFY2(QFileInfo(folder.filePath(writes)).size() > 0, qPrintable(writes));
    }

    // The address reaches the store the same way in both spellings, before
    // or after the mode: a bad one is refused alike, and the program
    // folder's own database is never read in its place.
    void bothDatabaseSpellingsChooseTheSameStore_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("named");
        QTest::newRow("not an address") << "db.clinic.example" << "(باید با postgresql:// آغاز شود): db.clinic.example";
        QTest::newRow("malformed, with a password") << "postgresql://quorvel:s3cret@[db.clinic.example/q?sslmode=no" << ".pgpass";
        QTest::newRow("unknown parameter, password in the query")
            << "postgresql://quorvel@/q?host=/nonexistent-quorvel-socket&password=s3cret&colour=red" << ".pgpass";
        QTest::newRow("a password in it") << "postgresql://quorvel:secret@localhost/quorvel" << "~/.pgpass";
        QTest::newRow("no server there") << "postgresql://quorvel@localhost/quorvel?host=/nonexistent-quorvel-socket"
                                         << "postgresql://quorvel@[/nonexistent-quorvel-socket]:5432/quorvel";
    }
    void bothDatabaseSpellingsChooseTheSameStore()
    {
        QFETCH(QString, url);
        QFETCH(QString, named);
        ProgramFolder folder;
        prepare(folder);
        const QList<QStringList> spellings{
            {"--export", "out.csv", "--database", url},
            {"--export", "out.csv", "--database=" + url},
            {"--database=" + url, "--export", "out.csv"},
        };
        const ProgramRun first = run(folder, spellings.first());
        QVERIFY2(first.status == 1 && first.errors.contains(named), qPrintable(first.errors));
        QVERIFY2(!(first.errors + first.output).contains(QLatin1String("s3cret")), qPrintable(first.errors));
        for (const QStringList &arguments : spellings) {
            const ProgramRun refused = run(folder, arguments);
            QVERIFY2(refused.status == first.status && refused.errors == first.errors,
                     qPrintable(arguments.join(u' ') + QStringLiteral(": ") + refused.errors));
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out.csv"))));
        }
    }

    // On the test server: with no quorvel.conf in the folder only the option
    // leads there, and both spellings export the server's subjects.
    void bothDatabaseSpellingsReachTheServer()
    {
        if (!ProgramFolder::onServer())
            QSKIP("needs the tests' PostgreSQL server (the _server run)");
        ProgramFolder folder;
        prepare(folder);
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("quorvel.conf"))));
        const ProgramRun withoutOption = run(folder, {"--export", "none.csv"});
        QVERIFY2(withoutOption.status == 1, qPrintable(withoutOption.errors));
        const ProgramRun separate = run(folder, {"--export", "separate.csv", "--database", folder.serverUrl()});
        QVERIFY2(separate.status == 0, qPrintable(separate.errors));
        const ProgramRun joined = run(folder, {"--database=" + folder.serverUrl(), "--export", "joined.csv"});
        QVERIFY2(joined.status == 0, qPrintable(joined.errors));
        const QByteArray exported = bytesOf(folder.filePath(QStringLiteral("separate.csv")));
        QVERIFY(exported.contains("5101") && exported.contains("5102"));
        QCOMPARE(bytesOf(folder.filePath(QStringLiteral("joined.csv"))), exported);
    }
};

QUORVEL_TEST_MAIN(TestCommandLine)

#include "tst_commandline.moc"
