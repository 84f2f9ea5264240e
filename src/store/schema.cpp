/*
 * Builds and checks the database schema from bundled resources. schemaStatements() cuts schema.sql
 * into statements, and upgradeStatements() keeps only its CREATE … IF NOT EXISTS ones, which an
 * existing database can run again. tableShape() compares the open database with the tables and
 * fields the windows rely on. fillNewDatabase() creates the tables, then seeds QU from items.txt
 * and writes one Theme row.
 */
#include "store/schema.h"

#include "store/engine.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Store {

namespace {

// Tables and the fields every window relies on.
struct TableShape {
    const char *name;
    QStringList fields;
};

// Answer has Code followed by fields named 1 to 20.
QList<TableShape> expectedShape()
{
    QStringList answerFields{QStringLiteral("Code")};
    for (int item = 1; item <= 20; ++item)
        answerFields << QString::number(item);
    return {
        {"ide", {"Code", "FName", "LName", "Sen", "Tahsil", "Jens", "Taahol", "Group", "Date", "Time", "Nomre"}},
        {"Answer", answerFields},
        {"QU", {"code", "Q"}},
        {"Theme", {"TH", "Name", "Adress"}},
    };
}

// A resource that cannot be opened yields an empty string, so schemaStatements() then returns no
// statements.
QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/store/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// For example, "-- note\nCREATE TABLE x (a);\n\n" splits into "-- note\nCREATE TABLE x (a)" and
// "\n\n". The first loses its comment line, and the second, empty once trimmed, is dropped. Only
// whole lines that begin with -- are removed.
QStringList schemaStatements()
{
    QStringList statements;
    for (const QString &statement : resourceText(QStringLiteral("schema.sql")).split(QLatin1Char(';'))) {
        QStringList lines = statement.split(QLatin1Char('\n'));
        lines.removeIf([](const QString &line) { return line.trimmed().startsWith(QLatin1String("--")); });
        const QString code = lines.join(QLatin1Char('\n')).trimmed();
        if (!code.isEmpty())
            statements << code;
    }
    return statements;
}

QStringList upgradeStatements()
{
    QStringList upgrades = schemaStatements();
    upgrades.removeIf([](const QString &code) {
        return !code.startsWith(QLatin1String("CREATE INDEX IF NOT EXISTS"))
               && !code.startsWith(QLatin1String("CREATE TABLE IF NOT EXISTS"));
    });
    return upgrades;
}

QStringList laterTables()
{
    return {QStringLiteral("AnswerLink"), QStringLiteral("AuditTrail")};
}

// Every statement is run even after one fails; exec comes before the && so that a failure does not
// skip the remaining ones. The result is true only when all of them succeeded.
bool execEach(QSqlDatabase &db, const QStringList &statements)
{
    bool all = true;
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        all = query.exec(statement) && all;
    }
    return all;
}

// Stops at the first failure; error may be null.
bool execAll(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Table names are resolved through the engine. The result is Ours when every expected field of
// every table is found, Partial when at least one table exists but something is missing, and
// Foreign when none of the tables exists. For example, with ide and QU complete and Answer and
// Theme absent, found is 2 and the result is Partial.
Shape tableShape(const QSqlDatabase &db)
{
    int found = 0;
    bool whole = true;
    for (const TableShape &table : expectedShape()) {
        const QSqlRecord record = db.record(engineFor(db).tableName(db, QString::fromLatin1(table.name)));
        if (!record.isEmpty())
            ++found;
        for (const QString &field : table.fields)
            whole = whole && record.indexOf(field) >= 0;
    }
    if (whole)
        return Shape::Ours;
    return found > 0 ? Shape::Partial : Shape::Foreign;
}

bool holdsOurTables(const QSqlDatabase &db)
{
    return tableShape(db) == Shape::Ours;
}

bool createTables(QSqlDatabase &db, QString *error)
{
    return execAll(db, schemaStatements(), error);
}

bool fillNewDatabase(QSqlDatabase &db, QString *error)
{
    if (!createTables(db, error))
        return false;
    // Empty lines are skipped, so exactly 20 non-empty lines are needed; each is trimmed and given
    // codes 1 to 20 in file order.
    const QStringList items = resourceText(QStringLiteral("items.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (items.size() != 20) {
        if (error)
            *error = QStringLiteral("the item list holds %1 items, not 20").arg(items.size());
        return false;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO \"QU\" (\"code\", \"Q\") VALUES (?, ?)"));
    for (int i = 0; i < items.size(); ++i) {
        insert.addBindValue(i + 1);
        insert.addBindValue(items.at(i).trimmed());
        if (!insert.exec()) {
            if (error)
                *error = insert.lastError().text();
            return false;
        }
    }
    if (!insert.exec(QStringLiteral("INSERT INTO \"Theme\" (\"TH\", \"Name\", \"Adress\") VALUES ('1', '', '')"))) {
        if (error)
            *error = insert.lastError().text();
        return false;
    }
    return true;
}

}  // namespace Store
