#include "store/audittrail.h"
#include "store/database.h"
#include "store/storeaddress.h"
#include "support/programfolder.h"
#include "support/subjects.h"
#include "store/recordset.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

class TestStore : public QObject
{
    Q_OBJECT

private:
    static int rows(ProgramFolder &folder, const QString &table)
    {
        return folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
    }

    static bool registerAnswer(const QString &code)
    {
        RecordSet set(QStringLiteral("Adodc3"), QStringLiteral("Answer"));
        return set.open() && set.addNew() && set.setField(QStringLiteral("Code"), code) && set.commit();
    }

    // Subjects 0 to count - 1, their codes followed by suffix, in one transaction.
    static bool registerMany(int count, const QString &suffix = QString())
    {
        Transaction transaction;
        for (int i = 0; i < count; ++i)
            if (!registerAnswer(QString::number(i) + suffix))
                return false;
        return transaction.commit();
    }

private slots:
    void freshDatabaseHoldsItemsAndSettings()
    {
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QCOMPARE(rows(folder, QStringLiteral("QU")), 20);
        QCOMPARE(rows(folder, QStringLiteral("ide")), 0);
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 0);
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"TH\" || '|' || \"Name\" || '|' || \"Adress\" FROM \"Theme\"")).toString(),
                 QStringLiteral("1||"));
        // Every item has text, and the item numbers run 1 to 20.
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"QU\" WHERE length(\"Q\") > 10 AND \"code\" BETWEEN 1 AND 20")).toInt(), 20);
        // A whole file whenever no transaction is open: rollback journal, full sync.
        QCOMPARE(folder.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        QCOMPARE(folder.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
        QString error;
        QVERIFY(!Store::createDatabase(folder.databasePath(), &error));
        QVERIFY(!error.isEmpty());
    }

    void openRefusesWhatIsNotOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("text file") << QByteArray("Name,Code\nAli,12\n") << int(Store::OpenStatus::NotOurs);
        // A file emptied or cut short where the database should be is a damaged database.
        QTest::newRow("empty file") << QByteArray() << int(Store::OpenStatus::Damaged);
        QTest::newRow("sqlite header then junk") << QByteArray("SQLite format 3\0garbage-garbage-garbage", 40)
                                                 << int(Store::OpenStatus::Damaged);
    }

    void openRefusesWhatIsNotOurs()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        ProgramFolder folder(false);
        QFile::remove(folder.databasePath());
        QFile file(folder.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const Store::OpenResult result = Store::openDatabase();
        QCOMPARE(int(result.status), status);
        QVERIFY(!Store::database().isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // Damage done to a real database with subjects in it: named as damaged, never changed.
    void damagedDatabaseIsNamedAndLeftAsItWas_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << QStringLiteral("truncate");
        QTest::newRow("zeroed page") << QStringLiteral("zero page");
        QTest::newRow("zeroed first page") << QStringLiteral("zero first page");
        QTest::newRow("missing table") << QStringLiteral("drop table");
    }

    void damagedDatabaseIsNamedAndLeftAsItWas()
    {
        QFETCH(QString, damage);
        ProgramFolder folder;
        QVERIFY(registerMany(400, QString(40, QLatin1Char('x'))));
        if (damage == QLatin1String("drop table"))
            QVERIFY(folder.exec(QStringLiteral("DROP TABLE \"QU\"")));
        const int pageSize = folder.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        Store::closeDatabase();
        QFile file(folder.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 6 * pageSize);
        if (damage == QLatin1String("truncate")) {
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage.startsWith(QLatin1String("zero"))) {
            QVERIFY(file.seek(damage == QLatin1String("zero page") ? 4 * pageSize : 0));
            file.write(QByteArray(pageSize, '\0'));
        }
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const Store::OpenResult result = Store::openDatabase();
        QCOMPARE(result.status, Store::OpenStatus::Damaged);
        QVERIFY(!Store::database().isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        QVERIFY(!QFile::exists(folder.databasePath() + QStringLiteral("-journal")));
    }

    // Whatever the umask: the database, its journal and its folder are the owner's alone.
    void databaseIsPrivateToItsOwner()
    {
        const mode_t previous = umask(0);
        ProgramFolder folder;
        umask(previous);
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        const auto privateFile = QFile::ReadOwner | QFile::WriteOwner;
        const auto privateFolder = privateFile | QFile::ExeOwner;
        auto ownPart = [](QFile::Permissions p) {
            return p & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        QCOMPARE(ownPart(QFileInfo(folder.databasePath()).permissions()), privateFile);
        QCOMPARE(ownPart(QFileInfo(QFileInfo(folder.databasePath()).absolutePath()).permissions()), privateFolder);
        {
            Transaction transaction;
            QVERIFY(registerAnswer(QStringLiteral("1")));
            const QString journal = folder.databasePath() + QStringLiteral("-journal");
            QVERIFY(QFile::exists(journal));
            QCOMPARE(ownPart(QFileInfo(journal).permissions()), privateFile);
            QVERIFY(transaction.commit());
        }
        // A database made readable by all before is made private when it is opened.
        Store::closeDatabase();
        QVERIFY(QFile::setPermissions(folder.databasePath(), privateFile | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Opened);
        QCOMPARE(ownPart(QFileInfo(folder.databasePath()).permissions()), privateFile);
    }

    // A file written before the lookup indexes existed gets them at its next open,
    // and a choice of group then lists its names straight from them.
    void olderFileGetsItsIndexesAtOpen()
    {
        ProgramFolder folder;
        const QString indexes = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'ide_%'");
        QCOMPARE(folder.scalar(indexes).toInt(), 5);
        for (const char *index : {"ide_LName", "ide_FName", "ide_Group", "ide_Group_LName", "ide_Group_FName"})
            QVERIFY(folder.exec(QStringLiteral("DROP INDEX \"%1\"").arg(QLatin1String(index))));
        QCOMPARE(folder.scalar(indexes).toInt(), 0);
        Store::closeDatabase();
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Opened);
        QCOMPARE(folder.scalar(indexes).toInt(), 5);
        // A group's names come in order from the index of group and name, without a sort.
        for (const char *name : {"LName", "FName"}) {
            QSqlQuery plan(Store::database());
            QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT DISTINCT \"%1\" FROM \"ide\" WHERE \"Group\" = 'A' "
                                             "ORDER BY \"%1\"").arg(QLatin1String(name))));
            QStringList steps;
            while (plan.next())
                steps << plan.value(3).toString();
            QVERIFY2(steps.join(u' ').contains(QStringLiteral("ide_Group_%1").arg(QLatin1String(name))), qPrintable(steps.join(u';')));
            QVERIFY2(!steps.join(u' ').contains(QStringLiteral("TEMP B-TREE")), qPrintable(steps.join(u';')));
        }
    }

    // Distinct values of a field, over the whole table and under a filter alike.
    void distinctValuesOfTheListedRows()
    {
        ProgramFolder folder;
        QVERIFY(addSubjects({{.code = QStringLiteral("1"), .lastName = QStringLiteral("b"), .group = QStringLiteral("A")},
                             {.code = QStringLiteral("2"), .lastName = QStringLiteral("a"), .group = QStringLiteral("A")},
                             {.code = QStringLiteral("3"), .lastName = QStringLiteral("b"), .group = QStringLiteral("B")},
                             {.code = QStringLiteral("4"), .lastName = QStringLiteral(""), .group = QStringLiteral("A")},
                             {.code = QStringLiteral("5"), .group = QStringLiteral("B")},
                             {.code = QStringLiteral("6"), .lastName = QStringLiteral("c'd"), .group = QStringLiteral("B")}}));
        RecordSet set(QStringLiteral("Adodc2"), QStringLiteral("ide"));
        QStringList values;
        QVERIFY(set.refresh() && set.readDistinctValues(QStringLiteral("LName"), &values));
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c'd")}));
        QVERIFY(set.filterBy(QStringLiteral("Group"), QStringLiteral("B")) && set.readDistinctValues(QStringLiteral("LName"), &values));
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("b"), QStringLiteral("c'd")}));
        QVERIFY(!set.readDistinctValues(QStringLiteral("Nope"), &values));
        QCOMPARE(set.failure(), StoreFailure::UnknownField);
    }

    void openRefusesAnotherProgramsDatabase()
    {
        ProgramFolder folder(false);
        QFile::remove(folder.databasePath());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(folder.databasePath());
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE invoices (id INTEGER, total REAL)"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QFile file(folder.databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::NotOurs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(!QFile::exists(folder.databasePath() + QStringLiteral("-journal")));
    }

    void openReportsMissingFile()
    {
        ProgramFolder folder(false);
        QFile::remove(folder.databasePath());
        QCOMPARE(Store::openDatabase().status, Store::OpenStatus::Missing);
        QVERIFY(!QFile::exists(folder.databasePath()));
    }

    void duplicateCodeIsRefusedAndThePendingRowKept()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("101")));
        RecordSet set(QStringLiteral("Adodc3"), QStringLiteral("Answer"));
        QVERIFY(set.open());
        QVERIFY(set.addNew());
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("101")));
        QVERIFY(set.setField(QStringLiteral("3"), QStringLiteral("4")));
        QVERIFY(!set.commit());
        QVERIFY(!set.errorText().isEmpty());
        // The refused row is still there, with what was put into it.
        QCOMPARE(set.count(), 2);
        QCOMPARE(set.fieldText(QStringLiteral("Code")), QStringLiteral("101"));
        QCOMPARE(set.fieldText(QStringLiteral("3")), QStringLiteral("4"));
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 1);
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Answer\" WHERE \"3\" IS NOT NULL")).toInt(), 0);
        // Corrected in place, the same pending row goes in.
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("102")));
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
        QCOMPARE(set.fieldText(QStringLiteral("Code")), QStringLiteral("102"));
        // A duplicate in ide is refused the same way.
        RecordSet ide(QStringLiteral("Adodc2"), QStringLiteral("ide"));
        QVERIFY(ide.open() && ide.addNew() && ide.setField(QStringLiteral("Code"), QStringLiteral("7")) && ide.commit());
        QVERIFY(ide.addNew() && ide.setField(QStringLiteral("Code"), QStringLiteral("7")));
        QVERIFY(!ide.commit());
        QCOMPARE(rows(folder, QStringLiteral("ide")), 1);
    }

    void refreshDiscardsPendingRowsAndEdits()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("5")));
        RecordSet set(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        QVERIFY(set.filterBy(QStringLiteral("code"), QStringLiteral("5")));
        QVERIFY(set.setField(QStringLiteral("1"), QStringLiteral("3")));
        QVERIFY(set.hasPendingChanges());
        QVERIFY(set.refresh());
        QVERIFY(!set.hasPendingChanges());
        QVERIFY(set.field(QStringLiteral("1")).isNull());
        QVERIFY(set.addNew());
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("6")));
        QCOMPARE(set.count(), 2);
        QVERIFY(set.refresh());
        QCOMPARE(set.count(), 1);
        QCOMPARE(set.fieldText(QStringLiteral("Code")), QStringLiteral("5"));
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 1);
        QVERIFY(folder.scalar(QStringLiteral("SELECT \"1\" FROM \"Answer\"")).isNull());
    }

    void filterMatchesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("matches");
        QTest::newRow("injection") << QStringLiteral("x' OR '1'='1") << 0;
        QTest::newRow("quote inside a code") << QStringLiteral("o'brien") << 1;
        QTest::newRow("plain code") << QStringLiteral("12") << 1;
        QTest::newRow("trailing space") << QStringLiteral("12 ") << 0;
        QTest::newRow("leading zero") << QStringLiteral("012") << 0;
        QTest::newRow("other case") << QStringLiteral("O'BRIEN") << 0;
        QTest::newRow("statement") << QStringLiteral("'; DROP TABLE \"Answer\"; --") << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void filterMatchesTheTextLiterally()
    {
        QFETCH(QString, value);
        QFETCH(int, matches);
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("o'brien")));
        QVERIFY(registerAnswer(QStringLiteral("12")));
        RecordSet set(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        QVERIFY2(set.filterBy(QStringLiteral("code"), value), qPrintable(set.errorText()));
        QCOMPARE(set.count(), matches);
        QCOMPARE(set.isBof(), matches == 0);
        if (matches)
            QCOMPARE(set.fieldText(QStringLiteral("Code")), value);
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
    }

    void namesMatchWithoutRegardToCase()
    {
        ProgramFolder folder;
        RecordSet lower(QStringLiteral("Adodc2"), QStringLiteral("ide"));
        QVERIFY(lower.open() && lower.addNew());
        QVERIFY(lower.setField(QStringLiteral("code"), QStringLiteral("44")));
        QVERIFY(lower.setField(QStringLiteral("nomre"), QStringLiteral("61")));
        QVERIFY2(lower.commit(), qPrintable(lower.errorText()));
        RecordSet upper(QStringLiteral("Adodc5"), QStringLiteral("IDE"));
        QVERIFY(upper.filterBy(QStringLiteral("Code"), QStringLiteral("44")));
        QCOMPARE(upper.count(), 1);
        QCOMPARE(upper.fieldText(QStringLiteral("Nomre")), QStringLiteral("61"));
        QVERIFY(upper.filterBy(QStringLiteral("CODE"), QStringLiteral("44")));
        QCOMPARE(upper.fieldText(QStringLiteral("NOMRE")), QStringLiteral("61"));
    }

    void countAndBeginOfSetOnEmptySets()
    {
        ProgramFolder folder;
        RecordSet empty(QStringLiteral("Adodc3"), QStringLiteral("Answer"));
        QVERIFY(empty.open());
        QCOMPARE(empty.count(), 0);
        QVERIFY(empty.isBof());
        QVERIFY(!empty.setField(QStringLiteral("1"), QStringLiteral("4")));
        QVERIFY(!empty.commit());

        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet items(QStringLiteral("Adodc6"), QStringLiteral("QU"));
        QVERIFY(items.filterBy(QStringLiteral("code"), QStringLiteral("21")));
        QCOMPARE(items.count(), 0);
        QVERIFY(items.isBof());
        QVERIFY(items.filterBy(QStringLiteral("code"), QStringLiteral("7")));
        QCOMPARE(items.count(), 1);
        QVERIFY(!items.isBof());
    }

    void recordSetsSeeOtherCommitsOnlyAfterRefresh()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet first(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        RecordSet second(QStringLiteral("Adodc4"), QStringLiteral("Answer"));
        QVERIFY(first.open() && second.open());
        QVERIFY(first.setField(QStringLiteral("2"), QStringLiteral("4")));
        QVERIFY(first.commit());
        QVERIFY(second.field(QStringLiteral("2")).isNull());
        QVERIFY(second.addNew() && second.setField(QStringLiteral("Code"), QStringLiteral("2")) && second.commit());
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 2);
        QVERIFY(first.refresh() && second.refresh());
        QCOMPARE(first.count(), 2);
        QVERIFY(second.filterBy(QStringLiteral("Code"), QStringLiteral("1")));
        QCOMPARE(second.fieldText(QStringLiteral("2")), QStringLiteral("4"));
    }

    void deleteRemovesOnlyTheCurrentRow()
    {
        ProgramFolder folder;
        for (const char *code : {"1", "2", "3"})
            QVERIFY(registerAnswer(QString::fromLatin1(code)));
        RecordSet set(QStringLiteral("Adodc4"), QStringLiteral("Answer"));
        QVERIFY(set.filterBy(QStringLiteral("Code"), QStringLiteral("2")));
        QVERIFY(set.deleteCurrent());
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
        QCOMPARE(folder.scalar(QStringLiteral("SELECT group_concat(\"Code\") FROM \"Answer\"")).toString(), QStringLiteral("1,3"));
        QCOMPARE(set.count(), 0);
        QVERIFY(!set.deleteCurrent());
    }

    // An update that reaches no row is a failure, never a silent success.
    void updateOfARowDeletedElsewhereFails()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet editing(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        RecordSet deleting(QStringLiteral("Adodc4"), QStringLiteral("Answer"));
        QVERIFY(editing.filterBy(QStringLiteral("Code"), QStringLiteral("1")));
        QVERIFY(deleting.filterBy(QStringLiteral("Code"), QStringLiteral("1")) && deleting.deleteCurrent());
        QVERIFY(editing.setField(QStringLiteral("3"), QStringLiteral("4")));
        QVERIFY(!editing.commit());
        QCOMPARE(editing.failure(), StoreFailure::NoRow);
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 0);
        // The same for a row this set added and committed itself, and for its deletion.
        QVERIFY(editing.addNew() && editing.setField(QStringLiteral("Code"), QStringLiteral("2")) && editing.commit());
        QVERIFY(deleting.filterBy(QStringLiteral("Code"), QStringLiteral("2")) && deleting.deleteCurrent());
        QVERIFY(editing.setField(QStringLiteral("3"), QStringLiteral("4")));
        QVERIFY(!editing.commit());
        QCOMPARE(editing.failure(), StoreFailure::NoRow);
        QVERIFY(!editing.deleteCurrent());
        QCOMPARE(editing.failure(), StoreFailure::NoRow);
        // Another row that took the freed place is not touched.
        QVERIFY(registerAnswer(QStringLiteral("3")));
        QVERIFY(!editing.commit());
        QVERIFY(folder.scalar(QStringLiteral("SELECT \"3\" FROM \"Answer\" WHERE \"Code\" = '3'")).isNull());
    }

    // A row this set added and committed is edited, committed again, given a
    // new key and deleted by the key it was last written with: on a server,
    // whose rows have no lasting id, as on a file. The neighbour, and a row
    // that later takes the old key, are never touched.
    void newRowIsWrittenAgainByItsKey_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("answers") << QStringLiteral("Answer") << QStringLiteral("3");
        QTest::newRow("subjects") << QStringLiteral("ide") << QStringLiteral("FName");
    }
    void newRowIsWrittenAgainByItsKey()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        const auto valueOf = [&](const char *code) {
            return folder.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Code\" = '%3'")
                                     .arg(field, table, QLatin1String(code)));
        };
        QVERIFY(folder.exec(QStringLiteral("INSERT INTO \"%1\" (\"Code\") VALUES ('1')").arg(table)));
        RecordSet set(QStringLiteral("Adodc3"), table);
        QVERIFY(set.open() && set.addNew());
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("2")) && set.setField(field, QStringLiteral("first")));
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QCOMPARE(valueOf("2").toString(), QStringLiteral("first"));

        QVERIFY(set.setField(field, QStringLiteral("second")));
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QCOMPARE(valueOf("2").toString(), QStringLiteral("second"));
        QCOMPARE(set.fieldText(field), QStringLiteral("second"));

        // A new key, then an edit that must follow it.
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("5")));
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QVERIFY(!valueOf("2").isValid());
        QVERIFY(folder.exec(QStringLiteral("INSERT INTO \"%1\" (\"Code\", \"%2\") VALUES ('2', 'other')").arg(table, field)));
        QVERIFY(set.setField(field, QStringLiteral("third")));
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QCOMPARE(valueOf("5").toString(), QStringLiteral("third"));
        QCOMPARE(valueOf("2").toString(), QStringLiteral("other"));
        QVERIFY(valueOf("1").isNull());

        QVERIFY2(set.deleteCurrent(), qPrintable(set.errorText()));
        QCOMPARE(rows(folder, table), 2);
        QVERIFY(!valueOf("5").isValid());
        QCOMPARE(valueOf("2").toString(), QStringLiteral("other"));
        QCOMPARE(folder.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = '1'").arg(table)).toInt(), 1);
    }

    void unknownFieldIsRefusedAtOnce()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet set(QStringLiteral("Adodc2"), QStringLiteral("ide"));
        QVERIFY(set.open());
        QVERIFY(!set.filterBy(QStringLiteral("Cdoe"), QStringLiteral("1")));
        QCOMPARE(set.failure(), StoreFailure::UnknownField);
        QVERIFY(set.addNew());
        QVERIFY(!set.setField(QStringLiteral("Nmae"), QStringLiteral("x")));
        QCOMPARE(set.failure(), StoreFailure::UnknownField);
        QVERIFY(set.hasField(QStringLiteral("fname")));
    }

    // The settings row has no key; it is edited again and again, new or stored.
    void keylessRowCanBeEditedAgain()
    {
        ProgramFolder folder;
        RecordSet theme(QStringLiteral("Adodc1"), QStringLiteral("Theme"));
        QVERIFY(theme.open());
        for (const char *name : {"first", "second", "third"}) {
            QVERIFY(theme.setField(QStringLiteral("Name"), QString::fromLatin1(name)));
            QVERIFY2(theme.commit(), qPrintable(theme.errorText()));
            QCOMPARE(theme.fieldText(QStringLiteral("Name")), QString::fromLatin1(name));
        }
        QVERIFY(folder.exec(QStringLiteral("DELETE FROM \"Theme\"")));
        QVERIFY(theme.refresh() && theme.addNew());
        QVERIFY(theme.setField(QStringLiteral("TH"), QStringLiteral("4")) && theme.commit());
        QVERIFY(theme.setField(QStringLiteral("Name"), QStringLiteral("clinic")));
        QVERIFY2(theme.commit(), qPrintable(theme.errorText()));
        QVERIFY(theme.setField(QStringLiteral("Adress"), QStringLiteral("street")));
        QVERIFY2(theme.commit(), qPrintable(theme.errorText()));
        QCOMPARE(folder.scalar(QStringLiteral("SELECT group_concat(\"TH\" || '|' || \"Name\" || '|' || \"Adress\") FROM \"Theme\"")).toString(),
                 QStringLiteral("4|clinic|street"));
    }

    // A rollback puts the record sets that joined back as they were: one later commit stores each row once.
    void rolledBackTransactionRestoresItsRecordSets()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet answers(QStringLiteral("Adodc3"), QStringLiteral("Answer"));
        RecordSet stored(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        QVERIFY(answers.open() && answers.addNew() && answers.setField(QStringLiteral("Code"), QStringLiteral("2")));
        QVERIFY(stored.filterBy(QStringLiteral("Code"), QStringLiteral("1")) && stored.setField(QStringLiteral("4"), QStringLiteral("3")));
        {
            Transaction transaction{&answers, &stored};
            QVERIFY(answers.commit() && stored.commit());
            QVERIFY(!stored.hasPendingChanges());
            // Ends without commit.
        }
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 1);
        QVERIFY(folder.scalar(QStringLiteral("SELECT \"4\" FROM \"Answer\"")).isNull());
        QVERIFY(answers.isOnNewRow() && answers.hasPendingChanges());
        QCOMPARE(answers.fieldText(QStringLiteral("Code")), QStringLiteral("2"));
        QCOMPARE(stored.fieldText(QStringLiteral("4")), QStringLiteral("3"));
        QVERIFY(stored.hasPendingChanges());
        QVERIFY2(answers.commit(), qPrintable(answers.errorText()));
        QVERIFY2(stored.commit(), qPrintable(stored.errorText()));
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"4\" FROM \"Answer\" WHERE \"Code\" = '1'")).toString(), QStringLiteral("3"));
    }

    // A grid's rows: read-only, fetched as it scrolls, as many as count() in the end.
    void viewShowsTheRowsReadOnly()
    {
        ProgramFolder folder;
        QVERIFY(registerMany(700));
        RecordSet set(QStringLiteral("Adodc3"), QStringLiteral("Answer"));
        QVERIFY(set.open());
        QAbstractItemModel *view = set.view();
        QVERIFY(view->rowCount() < set.count());
        while (view->canFetchMore(QModelIndex()))
            view->fetchMore(QModelIndex());
        QCOMPARE(view->rowCount(), set.count());
        QCOMPARE(view->data(view->index(699, 0)).toString(), QStringLiteral("699"));
        QVERIFY(!(view->flags(view->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!view->setData(view->index(0, 0), QStringLiteral("x")));
        QVERIFY(set.addNew() && set.setField(QStringLiteral("Code"), QStringLiteral("new")));
        QCOMPARE(view->rowCount(), set.count());
        QCOMPARE(view->data(view->index(700, 0)).toString(), QStringLiteral("new"));
        QVERIFY(set.filterBy(QStringLiteral("Code"), QStringLiteral("5")));
        QCOMPARE(view->rowCount(), 1);
    }

    // Refusals name their true cause: a file that cannot be written, another program holding it.
    void refusalsNameTheirCause()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        RecordSet set(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        QVERIFY(set.open() && set.addNew() && set.setField(QStringLiteral("Code"), QStringLiteral("1")));
        QVERIFY(!set.commit());
        QCOMPARE(set.failure(), StoreFailure::Duplicate);

        QVERIFY(folder.exec(QStringLiteral("PRAGMA query_only = ON")));
        QVERIFY(set.setField(QStringLiteral("Code"), QStringLiteral("2")));
        QVERIFY(!set.commit());
        QCOMPARE(set.failure(), StoreFailure::ReadOnly);
        QVERIFY(folder.exec(QStringLiteral("PRAGMA query_only = OFF")));

        Store::setBusyWait(300);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(folder.databasePath());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QElapsedTimer waited;
            waited.start();
            QVERIFY(!set.commit());
            QCOMPARE(set.failure(), StoreFailure::Busy);
            QVERIFY(waited.elapsed() < 2000);
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        Store::setBusyWait(3000);
        // Nothing was lost on the way: the pending row goes in now.
        QVERIFY2(set.commit(), qPrintable(set.errorText()));
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
    }

    void transactionKeepsRowsTogether()
    {
        ProgramFolder folder;
        QVERIFY(registerAnswer(QStringLiteral("1")));
        {
            Transaction transaction;
            QVERIFY(transaction.isActive());
            QVERIFY(registerAnswer(QStringLiteral("2")));
            QVERIFY(!registerAnswer(QStringLiteral("1")));
            // Ends without commit: the second row goes back too.
        }
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 1);
        {
            Transaction transaction;
            QVERIFY(registerAnswer(QStringLiteral("2")));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(rows(folder, QStringLiteral("Answer")), 2);
    }

    // Addresses in the forms libpq's documentation gives, read whole or
    // refused by the part at fault; a password never is taken nor shown.
    void serverAddressesAreReadOrRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");  // empty: refused
        QTest::addColumn<QString>("named");  // what the refusal names
        const auto read = [](const char *name, const char *url, const char *shown) {
            QTest::newRow(name) << QString::fromUtf8(url) << QString::fromUtf8(shown) << QString();
        };
        const auto refused = [](const char *name, const char *url, const char *named) {
            QTest::newRow(name) << QString::fromUtf8(url) << QString() << QString::fromUtf8(named);
        };
        read("all parts", "postgresql://clinic@db.quorvel.example:5433/quorvel?sslmode=verify-full",
             "postgresql://clinic@db.quorvel.example:5433/quorvel");
        read("other scheme name, default port", "postgres://db.quorvel.example/quorvel",
             "postgresql://db.quorvel.example:5432/quorvel");
        read("nothing but the scheme", "postgresql://", "postgresql://[/var/run/postgresql]:5432/");
        read("host only", "postgresql://localhost", "postgresql://localhost:5432/");
        read("socket folder in the query", "postgresql://clinic@localhost/quorvel?host=/run/postgresql",
             "postgresql://clinic@[/run/postgresql]:5432/quorvel");
        read("host and port in the query", "postgresql://clinic@/quorvel?host=/run/postgresql&port=5433",
             "postgresql://clinic@[/run/postgresql]:5433/quorvel");
        read("empty authority", "postgresql:///mydb?host=localhost&port=5433", "postgresql://localhost:5433/mydb");
        read("socket folder percent-encoded", "postgresql://%2Fvar%2Flib%2Fpostgresql/dbname",
             "postgresql://[/var/lib/postgresql]:5432/dbname");
        read("IPv6", "postgresql://[2001:db8::1234]:5433/database", "postgresql://[2001:db8::1234]:5433/database");
        read("several hosts", "postgresql://host1:123,host2:456/somedb?target_session_attrs=any&application_name=myapp",
             "postgresql://host1:123,host2:456/somedb");
        read("user and dbname in the query", "postgresql://db.quorvel.example?user=other&dbname=otherdb&connect_timeout=10",
             "postgresql://other@db.quorvel.example:5432/otherdb");
        read("certificates", "postgresql://db.quorvel.example/q?sslmode=verify-ca&sslrootcert=/etc/ca.crt&sslcert=/c.crt&sslkey=/c.key",
             "postgresql://db.quorvel.example:5432/q");
        refused("password", "postgresql://clinic:secret@db.quorvel.example/quorvel", ".pgpass");
        refused("password in the query", "postgresql://db.quorvel.example/quorvel?password=secret", ".pgpass");
        refused("unknown sslmode", "postgresql://db.quorvel.example/q?sslmode=maybe", "sslmode");
        refused("unknown parameter", "postgresql://db.quorvel.example/q?timeout=1", "timeout");
        refused("port out of range", "postgresql://db.quorvel.example:99999/q", "port");
        refused("ports and hosts unmatched", "postgresql://h1,h2,h3/q?port=1,2", "port");
        refused("unknown session kind", "postgresql://h1/q?target_session_attrs=sometimes", "target_session_attrs");
        refused("unclosed IPv6", "postgresql://clinic:secret@[2001:db8::1/q", ".pgpass");
        refused("another scheme", "mysql://db.quorvel.example/q", "mysql://db.quorvel.example/q");
    }
    void serverAddressesAreReadOrRefused()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QFETCH(QString, named);
        Store::ServerAddress address;
        QString error;
        QCOMPARE(Store::parseServerUrl(url, &address, &error), !shown.isEmpty());
        if (shown.isEmpty())
            QVERIFY2(error.contains(named) && !error.contains(QLatin1String("secret")), qPrintable(error));
        else
            QCOMPARE(address.shown(), shown);
    }

    void passwordsAreTakenOutOfShownAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the authority") << "postgresql://clinic:s3cret@[db/x" << "postgresql://clinic:***@[db/x";
        QTest::newRow("in the query") << "postgresql://db/x?password=s3cret&sslmode=require"
                                      << "postgresql://db/x?password=***&sslmode=require";
        QTest::newRow("as a keyword") << "host=db password='s3 cret' dbname=x" << "host=db password=*** dbname=x";
        QTest::newRow("none") << "postgresql://clinic@db/x" << "postgresql://clinic@db/x";
    }
    void passwordsAreTakenOutOfShownAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(Store::withoutPassword(url), shown);
    }

    // On the test server: each form of address reaches the same database.
    void addressFormsOpenTheTestServer_data()
    {
        QTest::addColumn<QString>("form");  // DIR: the socket folder, DB: the database
        QTest::newRow("host in the query") << "postgresql://quorvel@localhost/DB?host=DIR";
        QTest::newRow("empty authority") << "postgresql:///DB?host=DIR&user=quorvel";
        QTest::newRow("host and port in the query") << "postgresql://quorvel@/DB?host=DIR&port=5432";
        QTest::newRow("percent-encoded socket folder") << "postgresql://quorvel@ENCODED/DB";
        QTest::newRow("several hosts, the first away") << "postgresql://quorvel@/DB?host=/nonexistent-quorvel,DIR&port=5432,5432";
        QTest::newRow("parameters") << "postgresql://quorvel@/DB?host=DIR&connect_timeout=5&application_name=desk2"
                                       "&sslmode=disable&target_session_attrs=read-write";
        QTest::newRow("dbname and user in the query") << "postgresql://?host=DIR&dbname=DB&user=quorvel";
    }
    void addressFormsOpenTheTestServer()
    {
        if (!ProgramFolder::onServer())
            QSKIP("runs against the test server only");
        QFETCH(QString, form);
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        const QString dir = qEnvironmentVariable("QUORVEL_TEST_SERVER_DIR");
        const QString database = folder.serverUrl().section(u'/', 3).section(u'?', 0, 0);
        const QString url = QString(form)
                                .replace(QStringLiteral("ENCODED"), QString::fromLatin1(QUrl::toPercentEncoding(dir)))
                                .replace(QStringLiteral("DIR"), dir)
                                .replace(QStringLiteral("DB"), database);
        Store::ServerAddress address;
        QString error;
        QVERIFY2(Store::parseServerUrl(url, &address, &error), qPrintable(url + QStringLiteral(": ") + error));
        const Store::OpenResult opened = Store::openServerDatabase(address);
        QVERIFY2(opened.status == Store::OpenStatus::Opened, qPrintable(url + QStringLiteral(": ") + opened.detail));
        QSqlQuery query(Store::database());
        QVERIFY(query.exec(QStringLiteral("SELECT current_database()")) && query.next());
        QCOMPARE(query.value(0).toString(), database);
    }

    // Each entry is chained to the one before: an entry changed or taken out
    // afterwards is found, and named, by the check.
    void auditChainFindsChangedAndRemovedEntries_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<qint64>("brokenAt");
        QTest::newRow("untouched") << QString() << qint64(0);
        QTest::newRow("details changed") << "UPDATE \"AuditTrail\" SET \"Details\" = 'x' WHERE \"Seq\" = 2" << qint64(2);
        QTest::newRow("time changed") << "UPDATE \"AuditTrail\" SET \"At\" = '2020-01-01T00:00:00.000Z' WHERE \"Seq\" = 4" << qint64(4);
        QTest::newRow("code changed, hash made anew without the chain")
            << "UPDATE \"AuditTrail\" SET \"Code\" = 'B', \"Hash\" = '" + QString(64, u'a') + "' WHERE \"Seq\" = 3" << qint64(3);
        QTest::newRow("middle entry removed") << "DELETE FROM \"AuditTrail\" WHERE \"Seq\" = 2" << qint64(3);
        QTest::newRow("first entry removed") << "DELETE FROM \"AuditTrail\" WHERE \"Seq\" = 1" << qint64(2);
        QTest::newRow("removed and renumbered")
            << "DELETE FROM \"AuditTrail\" WHERE \"Seq\" = 2; UPDATE \"AuditTrail\" SET \"Seq\" = \"Seq\" - 1 WHERE \"Seq\" > 2"
            << qint64(2);
    }
    void auditChainFindsChangedAndRemovedEntries()
    {
        QFETCH(QString, tampering);
        QFETCH(qint64, brokenAt);
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        for (const QString &code : {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")})
            QVERIFY(AuditTrail::record(AuditTrail::Action::Answer, code, QStringLiteral("1: — → 2")));
        for (const QString &statement : tampering.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            QVERIFY2(folder.exec(statement), qPrintable(statement));
        const AuditTrail::Verdict verdict = AuditTrail::verify(Store::database());
        QVERIFY(!verdict.readFailed);
        QCOMPARE(verdict.whole, brokenAt == 0);
        QCOMPARE(verdict.brokenAt, brokenAt);
        if (brokenAt)
            QVERIFY2(verdict.why.contains(QStringLiteral("entry %1 ").arg(brokenAt)), qPrintable(verdict.why));
        else
            QCOMPARE(verdict.entries, qint64(4));
    }

    // A write whose entry cannot be appended is not kept either.
    void changeWithoutItsEntryIsNotKept()
    {
        ProgramFolder folder;
        QVERIFY(addSubjects({{.code = QStringLiteral("5"), .answers = answerTexts({1})}}));
        QVERIFY(folder.exec(QStringLiteral("DROP TABLE \"AuditTrail\"")));
        RecordSet answers(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
        answers.setAudit({{}, AuditTrail::Action::Answer, {QStringLiteral("1")}});
        QVERIFY(answers.open());
        QVERIFY(answers.setField(QStringLiteral("1"), QStringLiteral("3")));
        QVERIFY(!answers.commit());
        QVERIFY2(answers.errorText().contains(QStringLiteral("audit trail")), qPrintable(answers.errorText()));
        QCOMPARE(folder.scalar(QStringLiteral("SELECT \"1\" FROM \"Answer\" WHERE \"Code\" = '5'")).toString(),
                 QStringLiteral("1"));
    }

    // On a server, the desks' role as the README makes it may add entries
    // but neither change nor remove one.
    void serverRoleMayOnlyAddToTheTrail()
    {
        if (!ProgramFolder::onServer())
            QSKIP("runs against the test server only");
        ProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        const QString database = folder.serverUrl().section(u'/', 3).section(u'?', 0, 0);
        const QString role = QStringLiteral("desk_") + database.right(12).toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
        QFile grants(QStringLiteral(QUORVEL_SOURCE_DIR "/docs/server-role.sql"));
        QVERIFY(grants.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(grants.readAll());
        script.replace(QStringLiteral("quorvel_desk"), role).replace(QStringLiteral("DATABASE quorvel "),
                                                                    QStringLiteral("DATABASE \"%1\" ").arg(database));
        folder.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        for (QString statement : script.split(u';')) {
            QStringList lines = statement.split(u'\n');
            lines.removeIf([](const QString &line) { return line.trimmed().startsWith(QLatin1String("--")); });
            statement = lines.join(u'\n').trimmed();
            if (!statement.isEmpty())
                QVERIFY2(folder.exec(statement), qPrintable(statement));
        }
        QString url = folder.serverUrl();
        url.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + role);
        if (!url.contains(QStringLiteral("user=")))
            url.replace(QStringLiteral("postgresql://quorvel@"), QStringLiteral("postgresql://%1@").arg(role));
        Store::ServerAddress address;
        QString error;
        QVERIFY2(Store::parseServerUrl(url, &address, &error), qPrintable(error));
        QCOMPARE(Store::openServerDatabase(address).status, Store::OpenStatus::Opened);
        QVERIFY(AuditTrail::record(AuditTrail::Action::Register, QStringLiteral("R1")));
        QString user;
        QVERIFY(AuditTrail::readEntries({}, [&user](const AuditTrail::Entry &entry) { user = entry.user; return true; },
                                        &error));
        QCOMPARE(user, role);
        for (const char *rewrite : {"UPDATE \"AuditTrail\" SET \"Code\" = 'x'", "DELETE FROM \"AuditTrail\"",
                                    "TRUNCATE \"AuditTrail\""}) {
            QSqlQuery query(Store::database());
            QVERIFY2(!query.exec(QString::fromLatin1(rewrite)), rewrite);
            QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        }
        QVERIFY(AuditTrail::verify(Store::database()).whole);
        QVERIFY(Store::parseServerUrl(folder.serverUrl(), &address, &error));
        QCOMPARE(Store::openServerDatabase(address).status, Store::OpenStatus::Opened);
        folder.exec(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(role));
        folder.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
        folder.exec(QStringLiteral("DROP ROLE %1").arg(role));
    }

    // --database wins over quorvel.conf; without either the program keeps its file.
    // (An empty --database is refused where the command line is read.)
    void storeIsChosenByOptionThenConfiguration()
    {
        QTemporaryDir folder;
        QString url;
        QString error;
        QVERIFY(Store::configuredServerUrl(QString(), folder.path(), &url, &error));
        QVERIFY(url.isEmpty());
        QSettings(folder.filePath(QStringLiteral("quorvel.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("store/url"), QStringLiteral("postgresql://a.quorvel.example/one"));
        QVERIFY(Store::configuredServerUrl(QString(), folder.path(), &url, &error));
        QCOMPARE(url, QStringLiteral("postgresql://a.quorvel.example/one"));
        QVERIFY(Store::configuredServerUrl(QStringLiteral("postgresql://b.quorvel.example/two"), folder.path(), &url, &error));
        QCOMPARE(url, QStringLiteral("postgresql://b.quorvel.example/two"));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
