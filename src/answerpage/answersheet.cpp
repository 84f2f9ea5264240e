/*
 * Reads and writes a subject's row of "Answer" and reads the statement texts in "QU". read picks
 * the item columns named by AnswerKey::ItemField and turns each stored text into 0 to 4 by
 * AnswerKey::AnswerValue. store updates one column and adds its audit entry in a single
 * transaction, opening its own only when none is active. answeredCount and firstUnanswered work on
 * the array that read returns.
 */
#include "answerpage/answersheet.h"

#include "store/audittrail.h"
#include "store/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace AnswerSheet {

std::optional<Answers> read(QSqlDatabase db, const QString &code, AnswerLinks::Failure *failure)
{
    QStringList columns;
    for (int item = 1; item <= AnswerKey::kItems; ++item)
        columns << QStringLiteral("\"%1\"").arg(AnswerKey::ItemField(item));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM \"Answer\" WHERE \"Code\" = ?"));
    query.addBindValue(code);
    if (!query.exec()) {
        AnswerLinks::queryFailed(query, db, failure);
        return std::nullopt;
    }
    // No row for the code is reported as NoRow, which the service shows as a gone sheet.
    if (!query.next()) {
        if (failure)
            *failure = {StoreFailure::NoRow, QStringLiteral("no answer sheet for the code")};
        return std::nullopt;
    }
    // Zero-filled, so an item is 0 until its value is read.
    Answers answers{};
    for (int item = 0; item < AnswerKey::kItems; ++item)
        answers[std::size_t(item)] = AnswerKey::AnswerValue(query.value(item).toString());
    return answers;
}

bool store(QSqlDatabase db, const QString &code, int item, int value, int old, AnswerLinks::Failure *failure)
{
    // Arguments out of range return false and leave failure untouched.
    if (item < 1 || item > AnswerKey::kItems || value < 1 || value > 4)
        return false;
    // The answer and its audit entry are kept together or not at all.
    std::optional<Transaction> own;
    // When a caller's transaction is already active, the update and the audit entry join it and
    // the caller commits; otherwise a return before commit leaves the transaction uncommitted.
    if (!Transaction::anyActive()) {
        own.emplace();
        if (!own->isActive()) {
            if (failure)
                *failure = {own->failure(), own->errorText()};
            return false;
        }
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE \"Answer\" SET \"%1\" = ? WHERE \"Code\" = ?").arg(AnswerKey::ItemField(item)));
    query.addBindValue(QString::number(value));
    query.addBindValue(code);
    if (!query.exec())
        return AnswerLinks::queryFailed(query, db, failure);
    // No matching row means the sheet was removed after it was read.
    if (query.numRowsAffected() != 1) {
        if (failure)
            *failure = {StoreFailure::NoRow, QStringLiteral("the answer sheet is gone")};
        return false;
    }
    // For example, old 2 and value 3 give "<field>: 2 → 3 (answer page)"; old 0 shows a dash in
    // place of 2.
    const QString details = QStringLiteral("%1: %2 → %3 (answer page)")
                                .arg(AnswerKey::ItemField(item), old >= 1 ? QString::number(old) : QStringLiteral("—"))
                                .arg(value);
    QString error;
    StoreFailure kind = StoreFailure::None;
    if (!AuditTrail::append(db, AuditTrail::Action::Answer, code, details, &error, &kind)) {
        if (failure)
            *failure = {kind, error};
        return false;
    }
    if (own && !own->commit()) {
        if (failure)
            *failure = {own->failure(), own->errorText()};
        return false;
    }
    return true;
}

int answeredCount(const Answers &answers)
{
    int count = 0;
    for (int answer : answers)
        count += answer != 0;
    return count;
}

int firstUnanswered(const Answers &answers)
{
    // For example, answers 2, 3, 0, … give 3; when none is 0, the result is 0.
    for (int item = 0; item < AnswerKey::kItems; ++item)
        if (answers[std::size_t(item)] == 0)
            return item + 1;
    return 0;
}

QStringList statements(QSqlDatabase db, AnswerLinks::Failure *failure)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT \"code\", \"Q\" FROM \"QU\""))) {
        AnswerLinks::queryFailed(query, db, failure);
        return {};
    }
    // Sized to kItems empty strings up front, so the list is full length on success even when rows
    // are missing; rows numbered outside 1 to kItems are skipped.
    QStringList texts(AnswerKey::kItems);
    while (query.next()) {
        const int number = query.value(0).toInt();
        if (number >= 1 && number <= AnswerKey::kItems)
            texts[number - 1] = query.value(1).toString();
    }
    return texts;
}

}  // namespace AnswerSheet
