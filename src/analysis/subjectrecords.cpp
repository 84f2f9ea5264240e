/*
 * Reads subjects from the ide table, joined with their Answer rows, through the store's connection
 * and its bulk row engine. countSubjects and readItemTexts run QSqlQuery on Store::database().
 * forEachRow counts first and then streams rows to a visitor with progress now and then, and
 * readSubjects gathers those rows into SubjectRecords. Each reader checks the connection before it
 * runs, and a failure reports the store's message and a StoreFailure cause through out-parameters
 * that may be null.
 */
#include "analysis/subjectrecords.h"

#include "causes/causes.h"
#include "store/database.h"
#include "store/engine.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Analysis {

namespace {

QString groupFilter(const QString &group)
{
    // An empty group adds no WHERE, so every group is counted. This named :group form is bound by
    // countSubjects, while forEachRow uses the positional ?1 that readRows fills.
    return group.isEmpty() ? QString() : QStringLiteral(" WHERE i.\"Group\" = :group");
}

}  // namespace

const QStringList &groupNames()
{
    // A function-local static, built once on the first call.
    static const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                      QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    return names;
}

namespace {

// A connection the server ended since the last read is opened afresh first.
bool connected(QString *error, StoreFailure *failure)
{
    if (Store::ensureConnected())
        return true;
    // Each out-parameter is written only when it is not null.
    if (error)
        *error = Store::database().lastError().text();
    if (failure)
        *failure = StoreFailure::Unreachable;
    return false;
}

}  // namespace

std::optional<qint64> countSubjects(const QString &group, QString *error, StoreFailure *failure)
{
    if (!connected(error, failure))
        return std::nullopt;
    QSqlQuery query(Store::database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"ide\" i") + groupFilter(group));
    if (!group.isEmpty())
        query.bindValue(QStringLiteral(":group"), group);
    // COUNT(*) always yields one row, so a false next() is also treated as a failure.
    if (!query.exec() || !query.next()) {
        if (error)
            *error = query.lastError().text();
        if (failure)
            *failure = classifyFailure(query.lastError(), Store::database());
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

ReadResult forEachRow(const QString &group, const RowVisitor &visit, const Progress &progress, ReadDetail detail,
                      qint64 *total)
{
    ReadResult result;
    QString error;
    // The count comes first: it becomes both *total and the total given to progress. A failed
    // count ends the read Failed with the store's cause.
    const std::optional<qint64> count = countSubjects(group, &error, &result.failure);
    if (!count) {
        result.error = error;
        return result;
    }
    if (total)
        *total = *count;
    const bool everything = detail == ReadDetail::Everything;
    // LEFT JOIN keeps subjects who have no Answer row. Only Everything pays for ORDER BY.
    const QString sql = QStringLiteral("SELECT ") + Questionnaire::subjectColumns(detail)
                        + QStringLiteral(" FROM \"ide\" i LEFT JOIN \"Answer\" a ON a.\"Code\" = i.\"Code\"")
                        + (group.isEmpty() ? QString() : QStringLiteral(" WHERE i.\"Group\" = ?1"))
                        + (everything ? QStringLiteral(" ORDER BY i.\"Code\"") : QString());
    qint64 done = 0;
    const Store::ReadEnd end = Store::engine().readRows(
        sql, group.isEmpty() ? QStringList() : QStringList{group},
        [&](const Store::RowValues &row) {
            // If visit returns false the read stops. With no progress the read simply goes on, and
            // done is then never counted, since it is only used when progress is set. Otherwise
            // progress is called after rows 2000, 4000 and so on, and a false return stops the
            // read.
            return visit(row) && (!progress || ++done % 2000 != 0 || progress(done, *count));
        },
        &result.error);
    // Stopped means visit or progress returned false, which ends the read Cancelled. Any other end
    // is Failed, with its cause worked out from the engine's message.
    if (end != Store::ReadEnd::Done) {
        // The bulk read gives the engine's words only, no code.
        if (end == Store::ReadEnd::Stopped)
            result.status = ReadStatus::Cancelled;
        else
            result.failure = Causes::failureOfText(result.error);
        return result;
    }
    if (progress)
        progress(done, std::max(done, *count));
    result.status = ReadStatus::Read;
    return result;
}

ReadResult readSubjects(const QString &group, QList<SubjectRecord> *subjects, const Progress &progress, ReadDetail detail)
{
    // The list is cleared before the read and again on any end other than Read, so it holds either
    // every subject or none.
    subjects->clear();
    const ReadResult result = forEachRow(
        group,
        [&](const Store::RowValues &row) {
            subjects->append(Questionnaire::subjectFromRow(row));
            return true;
        },
        progress, detail);
    if (result.status != ReadStatus::Read)
        subjects->clear();
    return result;
}

QStringList readItemTexts(QString *error, StoreFailure *failure)
{
    if (!connected(error, failure))
        return {};
    QSqlQuery query(Store::database());
    if (!query.exec(QStringLiteral("SELECT \"code\", \"Q\" FROM \"QU\" ORDER BY \"code\""))) {
        if (error)
            *error = query.lastError().text();
        if (failure)
            *failure = classifyFailure(query.lastError(), Store::database());
        return {};
    }
    // kItems empty strings. A code outside 1 to kItems is skipped, an item with no row stays
    // empty, and for a repeated code the last row read wins.
    QStringList texts(kItems);
    while (query.next()) {
        const int number = query.value(0).toInt();
        if (number >= 1 && number <= kItems)
            texts[number - 1] = query.value(1).toString();
    }
    return texts;
}

}  // namespace Analysis
