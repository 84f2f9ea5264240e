#pragma once

#include "answerpage/answerlinks.h"
#include "questionnaire/answerkey.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A subject's answer sheet as the answer page reads and writes it: the same
// row of "Answer" the test window fills, one column per item, the chosen
// value (1 to 4) stored as its text, and read back by AnswerKey's rule.
namespace AnswerSheet {

using Answers = std::array<int, AnswerKey::kItems>;  // 0 where not answered

// The answers stored for the code; none when it has no sheet or the store fails.
std::optional<Answers> read(QSqlDatabase db, const QString &code, AnswerLinks::Failure *failure);

// Stores value (1 to 4) as the answer to item (1 to 20); false when the
// sheet is gone (failure NoRow) or the store fails.
// The answer it replaces (old, 0 for none) goes into the audit trail with it.
bool store(QSqlDatabase db, const QString &code, int item, int value, int old, AnswerLinks::Failure *failure);

// How many of the answers are 1 to 4, and the first item (1 to 20) that is
// not answered, or 0 when all are.
int answeredCount(const Answers &answers);
int firstUnanswered(const Answers &answers);

// The twenty statements, by number (index 0 is item 1).
QStringList statements(QSqlDatabase db, AnswerLinks::Failure *failure);

}  // namespace AnswerSheet
