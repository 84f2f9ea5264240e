// What the audit trail adds to the writes an operator makes most, on a
// database of 100,000 subjects whose trail already holds as many entries:
// a registration, one answer and a deletion, each with its trail entry in the
// same transaction (/1) beside the same write without one (/0), fsync included.
#include "store/audittrail.h"
#include "store/recordset.h"
#include "store/transaction.h"
#include "subjectdatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// Codes of subjects the benchmarks add, clear of the database's own.
int nextCode = 5000000;

qint64 trailEntries()
{
    QSqlQuery query(Store::database());
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM \"AuditTrail\"")) && query.next() ? query.value(0).toLongLong() : -1;
}

// Fails the run when the trail did not gain one entry per write with it, or any without it.
void expectEntries(benchmark::State &state, bool trail, qint64 before)
{
    const qint64 added = trailEntries() - before;
    if (added != (trail ? qint64(state.iterations()) : 0))
        state.SkipWithError("the trail did not gain one entry per audited write");
}

QString freshCode()
{
    return QString::number(++nextCode);
}

// Registers code as the registration panel does: the subject row and its
// answer row in one transaction, with the trail's entry when trail is set.
bool registerSubject(const QString &code, bool trail)
{
    RecordSet ide(QStringLiteral("Adodc3"), QStringLiteral("ide"));
    RecordSet answer(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
    if (!ide.filterBy(QStringLiteral("Code"), code) || !answer.filterBy(QStringLiteral("Code"), code))
        return false;
    Transaction transaction{&ide, &answer};
    return transaction.isActive() && ide.addNew() && ide.setField(QStringLiteral("Code"), code)
           && ide.setField(QStringLiteral("FName"), benchFirstName(nextCode))
           && ide.setField(QStringLiteral("LName"), benchLastName(nextCode)) && ide.commit() && answer.addNew()
           && answer.setField(QStringLiteral("Code"), code) && answer.commit()
           && (!trail || transaction.record(AuditTrail::Action::Register, code)) && transaction.commit();
}

void BM_Register(benchmark::State &state)
{
    const bool trail = state.range(0) != 0;
    const qint64 before = trailEntries();
    for (auto _ : state)
        if (!registerSubject(freshCode(), trail))
            state.SkipWithError("registration failed");
    expectEntries(state, trail, before);
}

// One answer changed in the test window's record set, which records the item's old and new value.
void BM_Answer(benchmark::State &state)
{
    const bool trail = state.range(0) != 0;
    RecordSet answer(QStringLiteral("Adodc2"), QStringLiteral("Answer"));
    if (trail)
        answer.setAudit({{}, AuditTrail::Action::Answer, {QStringLiteral("7")}});
    if (!answer.filterBy(QStringLiteral("Code"), benchCode(kBenchSubjects / 2)) || answer.count() != 1)
        state.SkipWithError("the subject's answers were not found");
    // Each commit changes the item, so each is a change the trail records.
    int value = answer.fieldText(QStringLiteral("7")).toInt();
    const qint64 before = trailEntries();
    for (auto _ : state) {
        value = value % 4 + 1;
        if (!answer.setField(QStringLiteral("7"), QString::number(value)) || !answer.commit())
            state.SkipWithError("commit failed");
    }
    expectEntries(state, trail, before);
}

// A subject and its answers deleted together, as the lookup window deletes them.
void BM_Delete(benchmark::State &state)
{
    const bool trail = state.range(0) != 0;
    const qint64 before = trailEntries();
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = freshCode();
        const bool made = registerSubject(code, false);
        RecordSet ide(QStringLiteral("Adodc3"), QStringLiteral("ide"));
        RecordSet answer(QStringLiteral("Adodc4"), QStringLiteral("Answer"));
        const bool found = made && ide.filterBy(QStringLiteral("Code"), code)
                           && answer.filterBy(QStringLiteral("Code"), code);
        state.ResumeTiming();
        Transaction transaction{&ide, &answer};
        if (!found || !transaction.isActive() || !ide.deleteCurrent() || !answer.deleteCurrent()
            || (trail && !transaction.record(AuditTrail::Action::Delete, code)) || !transaction.commit())
            state.SkipWithError("deletion failed");
    }
    expectEntries(state, trail, before);
}

// A trail as long as the register, as a clinic's would be after its subjects were registered.
bool fillTrail()
{
    QSqlDatabase db = Store::database();
    if (!db.transaction())
        return false;
    QString error;
    for (int i = 0; i < kBenchSubjects; ++i)
        if (!AuditTrail::append(db, AuditTrail::Action::Register, benchCode(i), {}, &error)) {
            fprintf(stderr, "bench_audit: %s\n", qPrintable(error));
            db.rollback();
            return false;
        }
    return db.commit();
}

}  // namespace

// Each write with the trail (1) right after the same write without it (0),
// twice over: the disk's syncs vary more from run to run than the trail costs.
BENCHMARK(BM_Register)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Answer)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Delete)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnSubjectDatabase(argc, argv, "bench_audit", fillTrail);
}
