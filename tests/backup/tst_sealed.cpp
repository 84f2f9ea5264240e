/*
 * Tests SealedBackup's seal, unseal, verify and isSealed against one plaintext of three blocks,
 * sealed once in initTestCase, and against damaged, cut, extended, swapped or header-rewritten
 * copies of that sealed file. Every refusal case goes through expectRefusal. It writes the bytes
 * to a fresh temporary file, then runs unseal into a buffer and verify, and requires both to
 * report the same outcome and block. It also requires the buffer to hold only a prefix of the
 * plaintext. The pipe, cancellation and I/O failure cases cover streamed input, a progress
 * callback that stops the work, and the wording that system errors bring.
 */
#include "backup/sealedbackup.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using SealedBackup::Outcome;
using SealedBackup::Result;

namespace {

// The layout as documented in sealedbackup.h.
constexpr qint64 kHeader = 140;
constexpr qint64 kBlock = 65536;
// Each sealed block is 17 bytes longer than its plaintext block, so sealed block n starts at
// kHeader + n * 65553. For example, the middle-block case at kHeader + kSealedBlock + 700 is file
// offset 66393.
constexpr qint64 kSealedBlock = kBlock + 17;
// The checksum is a 32-byte Blake2b_256 hash of the bytes before this offset, stored at 76..107.
// The damage offset 100 lands inside it, while offset 120 lies after it and before the body at
// kHeader.
constexpr int kChecksumAt = 76;

// The passphrase is non-ASCII UTF-8, and its last character takes two bytes, so chopped(2) in
// wrongPassphrase_data drops exactly one character.
const QByteArray kPassphrase = QByteArrayLiteral("گذرواژهٔ پشتیبان ۱۴۰۳");

QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The generator is seeded from the size, so equal sizes give equal bytes on every run and
    // failures can be reproduced.
    QRandomGenerator generator{quint32(size) + 7};
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Emits the low size bytes of value, least significant first. For example, (1024, 4) gives 00 04
// 00 00, and any higher bytes of value are dropped.
QByteArray littleEndian(quint64 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

// Writes header bytes over what stands at offset and puts a matching checksum
// in, as a writer of a hostile file would.
QByteArray rewriteHeader(QByteArray sealed, int offset, const QByteArray &bytes)
{
    // The replacement has the same length as the bytes it covers, so the file size and every later
    // offset stay unchanged.
    sealed.replace(offset, bytes.size(), bytes);
    // The hash is taken after the field is replaced, so the stored checksum matches the hostile
    // header and the reader reaches its field checks instead of stopping at the checksum.
    const QByteArray checksum = QCryptographicHash::hash(sealed.left(kChecksumAt), QCryptographicHash::Blake2b_256);
    sealed.replace(kChecksumAt, checksum.size(), checksum);
    return sealed;
}

}  // namespace

class TestSealed : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Three blocks, the last one partial: a first, a middle and a last block.
    QByteArray m_plain = randomBytes(2 * kBlock + 1000);
    // Sealed once in initTestCase. Tests copy it before changing anything, so each case starts
    // from the same bytes.
    QByteArray m_sealed;
    // Bumped by put and by throughPipe so that every file and pipe in the temporary directory gets
    // a distinct name.
    int m_files = 0;

    // A small database of subjects and their answers, as SQLite writes it.
    static bool makeDatabase(const QString &path)
    {
        bool ok = false;
        {
            // A named connection lets removeDatabase below drop exactly this one. The inner scope
            // destroys db and query first, because Qt keeps a connection alive while handles to it
            // remain.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sealed-test"));
            db.setDatabaseName(path);
            QSqlQuery query(db);
            // Journal mode DELETE leaves no journal beside the database after commit, so reading
            // the one file captures the whole database.
            ok = db.open() && query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                 && query.exec(QStringLiteral("CREATE TABLE \"ide\" (\"Code\" TEXT PRIMARY KEY, \"FName\" TEXT)"))
                 && query.exec(QStringLiteral("CREATE TABLE \"Answer\" (\"Code\" TEXT PRIMARY KEY, \"1\" TEXT)"))
                 && db.transaction();
            // ok is checked in the loop condition, so the first failed insert ends the loop and
            // makes the function return false.
            for (int code = 1; ok && code <= 300; ++code) {
                const QString key = QString::number(code);
                query.prepare(QStringLiteral("INSERT INTO \"ide\" VALUES (?, ?)"));
                query.addBindValue(key);
                query.addBindValue(QStringLiteral("نام %1").arg(key));
                ok = query.exec();
                query.prepare(QStringLiteral("INSERT INTO \"Answer\" VALUES (?, ?)"));
                query.addBindValue(key);
                // Answers cycle through 1 to 4. For example, code 3 stores "4" and code 4 stores
                // "1".
                query.addBindValue(QString::number(code % 4 + 1));
                ok = ok && query.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("sealed-test"));
        return ok;
    }

    // Runs "seal", "unseal" or "verify" on the file at input.
    static Result run(const QString &operation, const QString &input, QIODevice &out,
                      const SealedBackup::Progress &progress = {})
    {
        // Anything other than "seal" or "unseal" runs verify, which takes no output device, so out
        // is left untouched.
        if (operation == QLatin1String("seal"))
            return SealedBackup::seal(input, out, kPassphrase, progress);
        if (operation == QLatin1String("unseal"))
            return SealedBackup::unseal(input, out, kPassphrase, progress);
        return SealedBackup::verify(input, kPassphrase, progress);
    }

    QString put(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("file-%1").arg(++m_files));
        QFile file(path);
        // qFatal stops the whole run, because no case can go on without its input file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QByteArray seal(const QByteArray &plain)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const Result result = SealedBackup::seal(put(plain), out, kPassphrase);
        // initTestCase depends on this succeeding, so a failed seal ends the run instead of
        // failing a single case.
        if (!result.ok())
            qFatal("cannot seal: %s", qPrintable(result.detail));
        return out.data();
    }

    // Unseals and verifies the file holding sealed: both refuse it alike, and
    // the output holds the plaintext of the first written bytes only.
    void expectRefusal(const QByteArray &sealed, Outcome outcome, qint64 block, qint64 written = 0,
                       const QByteArray &passphrase = kPassphrase)
    {
        // A block of -1 means the refusal names no block. The default written of 0 expects the
        // output to stay empty.
        const QString path = put(sealed);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const Result unsealed = SealedBackup::unseal(path, out, passphrase);
        QCOMPARE(unsealed.outcome, outcome);
        QCOMPARE(unsealed.block, block);
        QVERIFY(!unsealed.detail.isEmpty());
        // The output must be exactly the first written bytes of m_plain. This holds even for
        // refusals, so any partial output is checked byte for byte.
        QCOMPARE(out.data(), m_plain.left(written));
        const Result verified = SealedBackup::verify(path, passphrase);
        QCOMPARE(verified.outcome, outcome);
        QCOMPARE(verified.block, block);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sealed = seal(m_plain);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        // The database is built in the test directory so it is removed along with the other
        // temporary files.
        const QString database = m_dir.filePath(QStringLiteral("DBQORV.mdb"));
        QVERIFY(makeDatabase(database));
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow("database") << file.readAll();
        // The boundary rows are zero bytes, exactly one block, and one block plus a single byte,
        // which forces a second block holding one byte.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one block") << randomBytes(kBlock);
        QTest::newRow("one block and a byte") << randomBytes(kBlock + 1);
        QTest::newRow("three blocks") << m_plain;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        const QString plainPath = put(plain);
        QBuffer sealed;
        sealed.open(QIODevice::WriteOnly);
        QVERIFY(SealedBackup::seal(plainPath, sealed, kPassphrase).ok());
        const QString sealedPath = put(sealed.data());
        QVERIFY(SealedBackup::isSealed(sealedPath));
        // The plaintext file must not pass isSealed, so the check can tell the two kinds of file
        // apart.
        QVERIFY(!SealedBackup::isSealed(plainPath));

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // lastDone starts at -1. Even the empty row therefore needs at least one progress call
        // reporting 0 of 0 to pass the checks below.
        qint64 lastDone = -1;
        qint64 lastTotal = -1;
        bool forward = true;
        const Result result = SealedBackup::unseal(sealedPath, out, kPassphrase, [&](qint64 done, qint64 total) {
            // done must never decrease across calls, and the last call must report the full
            // plaintext size as both done and total.
            forward = forward && done >= lastDone;
            lastDone = done;
            lastTotal = total;
            return true;
        });
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(out.data(), plain);
        QVERIFY(forward);
        QCOMPARE(lastDone, qint64(plain.size()));
        QCOMPARE(lastTotal, qint64(plain.size()));
        QVERIFY(SealedBackup::verify(sealedPath, kPassphrase).ok());
    }

    void wrongPassphrase_data()
    {
        QTest::addColumn<QByteArray>("passphrase");
        QTest::newRow("another") << QByteArrayLiteral("another passphrase");
        QTest::newRow("one letter short") << kPassphrase.chopped(2);
        QTest::newRow("empty") << QByteArray();
    }

    void wrongPassphrase()
    {
        QFETCH(QByteArray, passphrase);
        // A wrong passphrase is refused before any block, so no block is named and nothing is
        // written.
        expectRefusal(m_sealed, Outcome::WrongPassphrase, -1, 0, passphrase);
    }

    // One byte of the file changed in place; offsets below 0 count from its end.
    void damagedByte_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<qint64>("block");
        QTest::newRow("magic") << qint64(0) << Outcome::NotSealed << qint64(-1);
        QTest::newRow("version") << qint64(8) << Outcome::UnknownVersion << qint64(-1);
        QTest::newRow("key derivation") << qint64(9) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("reserved") << qint64(11) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("operations limit") << qint64(12) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("memory limit") << qint64(19) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("salt") << qint64(30) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("block size") << qint64(41) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("plaintext length") << qint64(44) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("stream header") << qint64(60) << Outcome::DamagedHeader << qint64(-1);
        QTest::newRow("checksum") << qint64(100) << Outcome::DamagedHeader << qint64(-1);
        // The checksum ends before the key check, so damage there reads as another passphrase.
        QTest::newRow("key check") << qint64(120) << Outcome::WrongPassphrase << qint64(-1);
        QTest::newRow("first block") << kHeader + 5 << Outcome::Damaged << qint64(0);
        QTest::newRow("middle block") << kHeader + kSealedBlock + 700 << Outcome::Damaged << qint64(1);
        QTest::newRow("last block's tag") << kHeader + 2 * kSealedBlock << Outcome::Damaged << qint64(2);
        QTest::newRow("last block's authenticator") << qint64(-1) << Outcome::Damaged << qint64(2);
    }

    void damagedByte()
    {
        QFETCH(qint64, offset);
        QFETCH(Outcome, outcome);
        QFETCH(qint64, block);
        QByteArray damaged = m_sealed;
        // Flipping bit 0x10 changes exactly one byte. For example, offset -1 on the sealed file
        // targets its last byte.
        damaged[offset < 0 ? damaged.size() + offset : offset] ^= 0x10;
        // The blocks before the damaged one are written, nothing of it or after it.
        expectRefusal(damaged, outcome, block, qMax<qint64>(block, 0) * kBlock);
    }

    void swappedBlocks()
    {
        QByteArray swapped = m_sealed;
        // The first two sealed blocks are exchanged in place. Both are genuine, yet the file is
        // refused at block 0 with nothing written, so each block is tied to its position.
        swapped.replace(kHeader, kSealedBlock, m_sealed.mid(kHeader + kSealedBlock, kSealedBlock));
        swapped.replace(kHeader + kSealedBlock, kSealedBlock, m_sealed.mid(kHeader, kSealedBlock));
        expectRefusal(swapped, Outcome::Damaged, 0);
    }

    // The file cut after keep bytes; below 0 counts from its end.
    void cutShort_data()
    {
        QTest::addColumn<qint64>("keep");
        QTest::addColumn<Outcome>("outcome");
        // Five bytes cannot hold the magic, so the file is not recognised at all. Longer cuts are
        // CutShort, and none of them names a block or writes output.
        QTest::newRow("inside the magic") << qint64(5) << Outcome::NotSealed;
        QTest::newRow("after the version") << qint64(9) << Outcome::CutShort;
        QTest::newRow("inside the header") << qint64(100) << Outcome::CutShort;
        QTest::newRow("after the header") << kHeader << Outcome::CutShort;
        QTest::newRow("inside the first block") << kHeader + 1000 << Outcome::CutShort;
        QTest::newRow("at a block boundary") << kHeader + 2 * kSealedBlock << Outcome::CutShort;
        QTest::newRow("before the final authenticator") << qint64(-16) << Outcome::CutShort;
        QTest::newRow("one byte short") << qint64(-1) << Outcome::CutShort;
    }

    void cutShort()
    {
        QFETCH(qint64, keep);
        QFETCH(Outcome, outcome);
        // A negative keep counts from the end. For example, -16 keeps all but the last 16 bytes.
        expectRefusal(m_sealed.left(keep < 0 ? m_sealed.size() + keep : keep), outcome, -1);
    }

    void appended_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("one byte") << QByteArray(1, '\0');
        QTest::newRow("the final block again") << m_sealed.mid(kHeader + 2 * kSealedBlock);
        QTest::newRow("another sealed file") << m_sealed;
    }

    void appended()
    {
        QFETCH(QByteArray, tail);
        // Trailing bytes are reported as damage at block 2, the last block, with the output left
        // empty. Contrast this with a flipped byte inside that block, where the first two blocks
        // still come out.
        expectRefusal(m_sealed + tail, Outcome::Damaged, 2);
    }

    // A pipe has no length to check first: what is wrong shows only as the
    // blocks come, and what came before it has been written.
    void throughPipe_data()
    {
        QTest::addColumn<QByteArray>("sealed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<qint64>("block");
        QTest::addColumn<qint64>("written");
        const qint64 all = m_plain.size();
        QTest::newRow("whole") << m_sealed << Outcome::Ok << qint64(-1) << all;
        // Cut right after the first sealed block, block 0 is written and the missing data is
        // reported at block 1.
        QTest::newRow("cut at a block boundary")
            << m_sealed.left(kHeader + kSealedBlock) << Outcome::CutShort << qint64(1) << kBlock;
        QTest::newRow("cut inside the last block")
            << m_sealed.chopped(1) << Outcome::CutShort << qint64(2) << 2 * kBlock;
        QTest::newRow("bytes appended") << m_sealed + QByteArray(1, 'x') << Outcome::Damaged << qint64(2) << all;
    }

    void throughPipe()
    {
        QFETCH(QByteArray, sealed);
        QFETCH(Outcome, outcome);
        QFETCH(qint64, block);
        QFETCH(qint64, written);
        const QString pipe = m_dir.filePath(QStringLiteral("pipe-%1").arg(++m_files));
        // A FIFO makes unseal read a stream whose length cannot be known in advance.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QProcess writer;
        const QString script = QStringLiteral("cat \"$0\" > \"$1\"");
        // With sh -c, the argument after the script becomes $0, so the sealed file is $0 and the
        // pipe is $1. The writer runs asynchronously because opening a FIFO for writing blocks
        // until unseal opens it for reading.
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, put(sealed), pipe});
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const Result result = SealedBackup::unseal(pipe, out, kPassphrase);
        // Waiting after unseal returns collects the writer process before the checks.
        QVERIFY(writer.waitForFinished());
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.block, block);
        QCOMPARE(out.data(), m_plain.left(written));
    }

    // Header fields rewritten with a checksum to match: the bounds hold
    // before any memory or time is spent, and the key check covers the rest.
    void hostileHeader_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        // The offsets are operations limit 12 (4 bytes), memory limit 16 (8 bytes), salt 24 (16
        // bytes), block size 40 (4 bytes), length 44 (8 bytes), key derivation 9 and reserved 10.
        // A value of 4 << 30 asks for 4 GiB.
        QTest::newRow("4 GiB of memory") << 16 << littleEndian(quint64(4) << 30, 8) << Outcome::DamagedHeader;
        QTest::newRow("1 KiB of memory") << 16 << littleEndian(1024, 8) << Outcome::DamagedHeader;
        QTest::newRow("a million passes") << 12 << littleEndian(1000000, 4) << Outcome::DamagedHeader;
        QTest::newRow("no passes") << 12 << littleEndian(0, 4) << Outcome::DamagedHeader;
        QTest::newRow("blocks of nothing") << 40 << littleEndian(0, 4) << Outcome::DamagedHeader;
        QTest::newRow("blocks of 1 GiB") << 40 << littleEndian(quint64(1) << 30, 4) << Outcome::DamagedHeader;
        QTest::newRow("a length of 2^63") << 44 << littleEndian(quint64(1) << 63, 8) << Outcome::DamagedHeader;
        // An unknown key derivation or set reserved bytes read as an unknown version, not as
        // damage, even though the checksum matches.
        QTest::newRow("another key derivation") << 9 << littleEndian(2, 1) << Outcome::UnknownVersion;
        QTest::newRow("reserved bytes set") << 10 << littleEndian(1, 2) << Outcome::UnknownVersion;
        // Changes that stay within bounds still derive a different key, so only the key check
        // catches them, and they read as a wrong passphrase.
        QTest::newRow("another salt") << 24 << randomBytes(16) << Outcome::WrongPassphrase;
        QTest::newRow("other passes in bounds") << 12 << littleEndian(2, 4) << Outcome::WrongPassphrase;
    }

    void hostileHeader()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        expectRefusal(rewriteHeader(m_sealed, offset, bytes), outcome, -1);
    }

    // The progress callback says stop at its ask-th call.
    void cancel_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("ask");
        QTest::addColumn<qint64>("block");
        QTest::newRow("seal, first block") << QStringLiteral("seal") << 1 << qint64(0);
        QTest::newRow("unseal, second block") << QStringLiteral("unseal") << 2 << qint64(1);
        // For verify on the three-block file, the fourth call returns false, and the result names
        // no block.
        QTest::newRow("verify, after the last block") << QStringLiteral("verify") << 4 << qint64(-1);
    }

    void cancel()
    {
        QFETCH(QString, operation);
        QFETCH(int, ask);
        QFETCH(qint64, block);
        int asked = 0;
        // Returns false on the ask-th call. Checking asked == ask afterwards shows that no call
        // comes after the one that refused.
        const auto progress = [&](qint64, qint64) { return ++asked < ask; };
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const QString input = put(operation == QLatin1String("seal") ? m_plain : m_sealed);
        const Result result = run(operation, input, out, progress);
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QCOMPARE(result.block, block);
        QCOMPARE(asked, ask);
    }

    void ioFailure_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("output");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("error");
        const QString seal = QStringLiteral("seal");
        const QString unseal = QStringLiteral("unseal");
        const QString full = QStringLiteral("/dev/full");
        QTest::newRow("seal a missing file") << seal << true << QString() << Outcome::Unreadable << ENOENT;
        QTest::newRow("unseal a missing file") << unseal << true << QString() << Outcome::Unreadable << ENOENT;
        QTest::newRow("seal onto a full disk") << seal << false << full << Outcome::WriteFailed << ENOSPC;
        QTest::newRow("unseal onto a full disk") << unseal << false << full << Outcome::WriteFailed << ENOSPC;
    }

    void ioFailure()
    {
        QFETCH(QString, operation);
        QFETCH(bool, missing);
        QFETCH(QString, output);
        QFETCH(Outcome, outcome);
        QFETCH(int, error);
        const QString input = missing ? m_dir.filePath(QStringLiteral("not-there"))
                                      : put(operation == QLatin1String("seal") ? m_plain : m_sealed);
        QBuffer buffer;
        QFile file(output);
        // Missing-file rows have an empty output and write into the buffer. The full-disk rows
        // write to /dev/full, which refuses every write with ENOSPC.
        QIODevice &out = output.isEmpty() ? static_cast<QIODevice &>(buffer) : file;
        // Unbuffered makes a failing write fail at once, inside the operation, so the failure
        // cannot wait for a flush on close.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const Result result = run(operation, input, out);
        QCOMPARE(result.outcome, outcome);
        // The system's own words for the failure.
        QVERIFY2(result.detail.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(result.detail));
    }
};

// Runs the tests under a QCoreApplication, which needs no display.
QTEST_GUILESS_MAIN(TestSealed)
#include "tst_sealed.moc"
