#pragma once

// Encrypted backups: a file sealed with a passphrase, read back only with it.
//
// The sealed file, byte by byte. Integers are unsigned and little-endian;
// offsets are from the start of the file.
//
//   offset size  field
//        0    8  magic: the ASCII bytes "QVSEALED"
//        8    1  format version: 1
//        9    1  key derivation: 1 = Argon2id v1.3 (libsodium's
//                crypto_pwhash_ALG_ARGON2ID13)
//       10    2  reserved: zero
//       12    4  Argon2 operations limit (passes); written as 3, read only
//                from 1 to 10
//       16    8  Argon2 memory limit in bytes; written as 64 MiB (67108864),
//                read only from 8 KiB to 1 GiB
//       24   16  Argon2 salt (crypto_pwhash_SALTBYTES), random per file
//       40    4  plaintext block size B; written as 65536, read only from 1 to
//                16 MiB
//       44    8  plaintext length L, in bytes
//       52   24  XChaCha20-Poly1305 secret stream header
//                (crypto_secretstream_xchacha20poly1305_HEADERBYTES)
//       76   32  header checksum: unkeyed BLAKE2b with a 32-byte digest
//                (crypto_generichash without key) of bytes 0..75
//      108   32  key check: BLAKE2b with a 32-byte digest keyed with the
//                check key (crypto_generichash with a 32-byte key) of bytes
//                0..107, the checksum included
//      140       the sealed blocks
//
// Keys: Argon2id over the passphrase's bytes (UTF-8 as the operator typed
// them, nothing trimmed or normalised) with the salt and the two limits of
// the header gives 64 bytes (crypto_pwhash with crypto_pwhash_ALG_ARGON2ID13).
// Bytes 0..31 are the secret stream key, bytes 32..63 the check key.
//
// Blocks: the plaintext is cut into N = max(1, ceil(L / B)) blocks of B
// bytes; the last holds the rest, 1 to B bytes, or nothing when L is 0 (a
// file of exactly B bytes is one block). Block i (counted from 0) is sealed
// with crypto_secretstream_xchacha20poly1305_push, its additional data the
// 8 bytes of i as a little-endian integer, its tag
// crypto_secretstream_xchacha20poly1305_TAG_FINAL when it is the last block
// and _TAG_MESSAGE otherwise. A sealed block is its plaintext's length plus
// crypto_secretstream_xchacha20poly1305_ABYTES (17) bytes; the blocks follow
// one another without gaps, and nothing follows the last, so the file is
// exactly 140 + L + 17 * N bytes long.
//
// A reader takes a file only when: the magic and version match; the checksum
// matches (otherwise the header is damaged, which is told apart from a wrong
// passphrase); the key derivation is known and the limits are inside the
// bounds above, so that a hostile file cannot ask for unbounded memory or
// time; the key check matches (otherwise the passphrase is wrong); each block
// authenticates under its own index with the tag its place calls for; the
// plaintext adds up to L; and no byte follows the final block.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QIODevice;

namespace SealedBackup {
Q_NAMESPACE

enum class Outcome {
    Ok,
    NotSealed,        // the file does not start with the magic
    UnknownVersion,   // a format or key derivation this program does not know
    DamagedHeader,    // the header's checksum or its fields are wrong
    WrongPassphrase,  // the key check does not match this passphrase
    Damaged,          // a block failed to authenticate, or bytes follow the final block
    CutShort,         // the file ends before its final block does
    Unreadable,       // the file could not be read, or changed while it was read
    WriteFailed,      // the output refused bytes
    Cancelled,        // the progress callback said stop
    CryptoFailed,     // libsodium could not start, or the key derivation got no memory
};
Q_ENUM_NS(Outcome)

// How a run ended: the outcome, the block it concerns (from 0, or -1), and a
// short English detail for the log, with the system's words for I/O.
struct Result {
    Outcome outcome = Outcome::Ok;
    qint64 block = -1;
    QString detail;

    bool ok() const { return outcome == Outcome::Ok; }
};

// The outcome's name as written above ("WrongPassphrase").
const char *outcomeName(Outcome outcome);

// Asked before each block with the plaintext bytes handled so far and the
// plaintext's whole length, and once more with done == total when every
// block is through; returning false stops the run as Cancelled. The key
// derivation before the first block (Argon2id, a few tenths of a second) is
// not asked during.
using Progress = std::function<bool(qint64 done, qint64 total)>;

inline constexpr int kHeaderSize = 140;
inline constexpr qint64 kBlockSize = 65536;

// True when the regular file at path starts with the magic (a pipe or a
// device is never opened to look).
bool isSealed(const QString &path);

// Reads the plain file at plainPath in blocks and writes its sealed form to
// out, which must be open for writing. On any outcome but Ok, out holds an
// unfinished file and must be thrown away (a SafeFile::Writer that is cancelled
// rather than committed).
Result seal(const QString &plainPath, QIODevice &out, const QByteArray &passphrase, const Progress &progress = {});

// Checks the header and the passphrase before out receives a byte; then
// authenticates each block and writes its plaintext to out. Refusals found
// in the header, in the file's length or at the passphrase leave out
// untouched. A refusal at block k > 0 comes after the blocks before it were
// written: out never receives a byte that did not authenticate, but it holds
// a beginning only, so the caller must throw away everything written on any
// outcome but Ok (production writes into a SafeFile::Writer and cancels it).
Result unseal(const QString &sealedPath, QIODevice &out, const QByteArray &passphrase,
              const Progress &progress = {});

// The same checks as unseal, every block authenticated, nothing written.
Result verify(const QString &sealedPath, const QByteArray &passphrase, const Progress &progress = {});

}  // namespace SealedBackup
