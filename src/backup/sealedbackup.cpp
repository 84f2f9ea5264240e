/*
 * Encrypts a plain file into a sealed backup and reads one back with libsodium. Argon2id turns the
 * passphrase and a random salt into two 32-byte keys: one drives an XChaCha20-Poly1305 secret
 * stream, and the other keys a hash that tells a wrong passphrase apart from damage. seal writes a
 * 140-byte header and then the file cut into blocks, each bound to its index and with the last one
 * tagged final. readSealed, behind both unseal and verify, checks the header, the exact file size,
 * the passphrase and then every block. Every failure comes back as a Result carrying an Outcome, a
 * detail and the failing block, or -1.
 */
#include "backup/sealedbackup.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace SealedBackup {
namespace {

// Where each field of the header starts; see the table in the header file.
constexpr char kMagic[] = "QVSEALED";
// Only the 8 letters of kMagic are written or compared, never its terminating NUL.
constexpr int kMagicSize = 8;
constexpr int kVersionAt = 8;
constexpr int kKdfAt = 9;
constexpr int kReservedAt = 10;
constexpr int kOpsAt = 12;
constexpr int kMemAt = 16;
constexpr int kSaltAt = 24;
constexpr int kBlockSizeAt = 40;
constexpr int kLengthAt = 44;
constexpr int kStreamHeaderAt = 52;
constexpr int kChecksumAt = 76;
constexpr int kKeyCheckAt = 108;
constexpr int kHashSize = 32;

// These asserts pin the layout: the 16-byte salt ends at 40, the 24-byte stream header ends at 76,
// and the two 32-byte hashes end at 108 + 32 = 140, the header size.
static_assert(kSaltAt + crypto_pwhash_SALTBYTES == kBlockSizeAt);
static_assert(kStreamHeaderAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES == kChecksumAt);
static_assert(kChecksumAt + kHashSize == kKeyCheckAt);
static_assert(kKeyCheckAt + kHashSize == kHeaderSize);
static_assert(crypto_secretstream_xchacha20poly1305_KEYBYTES == 32);

constexpr quint8 kVersion = 1;
constexpr quint8 kArgon2id13 = 1;
// These are written into new headers only; a reader takes ops and mem from each file's header, so
// files sealed with other values still open while those values stay within the bounds below.
constexpr quint32 kWrittenOps = 3;
// 64 MiB.
constexpr quint64 kWrittenMem = quint64(64) << 20;

// What a reader accepts, so that a hostile header cannot ask for unbounded
// memory, time or block buffers.
constexpr quint32 kMaxOps = 10;
// 1 GiB of Argon2 memory at most; block buffers are capped at 16 MiB on the next line.
constexpr quint64 kMaxMem = quint64(1) << 30;
constexpr quint32 kMaxBlockSize = 16u << 20;
constexpr quint64 kMaxLength = quint64(1) << 56;  // keeps the file's length inside 63 bits

constexpr qint64 kAbytes = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr unsigned char kTagMessage = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
constexpr unsigned char kTagFinal = crypto_secretstream_xchacha20poly1305_TAG_FINAL;

// Little-endian: the lowest byte goes first; getU32 and getU64 read in the same order.
void putU32(unsigned char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (unsigned char)(value >> (8 * i));
}

void putU64(unsigned char *at, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = (unsigned char)(value >> (8 * i));
}

quint32 getU32(const unsigned char *at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

quint64 getU64(const unsigned char *at)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

bool sodiumReady()
{
    // sodium_init returns 1 when libsodium is already started and 0 on a first start, so both
    // count as ready; the static keeps the answer, a failure included.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The two derived keys and the stream state, wiped however the run ends.
struct Secrets {
    // A single derivation fills all 64 bytes: the first 32 form the stream key and the last 32 the
    // check key.
    unsigned char keys[2 * kHashSize];
    crypto_secretstream_xchacha20poly1305_state stream;

    Secrets() = default;
    Secrets(const Secrets &) = delete;
    Secrets &operator=(const Secrets &) = delete;
    ~Secrets()
    {
        sodium_memzero(keys, sizeof keys);
        sodium_memzero(&stream, sizeof stream);
    }
    const unsigned char *streamKey() const { return keys; }
    const unsigned char *checkKey() const { return keys + kHashSize; }
};

// A block's buffer; plaintext does not linger in freed memory.
class Buffer
{
public:
    explicit Buffer(qint64 size) : m_bytes(size_t(size)) {}
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    unsigned char *data() { return m_bytes.data(); }
    char *chars() { return reinterpret_cast<char *>(m_bytes.data()); }

private:
    std::vector<unsigned char> m_bytes;
};

// A block of -1 means the failure belongs to no single block.
Result refuse(Outcome outcome, const QString &detail, qint64 block = -1)
{
    return Result{outcome, block, detail};
}

// The number of blocks a plaintext of length bytes is cut into.
quint64 blockCount(quint64 length, quint64 blockSize)
{
    // There is always at least one block: a length of 0 gives 1 block sealed as a final block of
    // tag bytes only. A length of 2 × blockSize + 1 gives 3 blocks.
    return std::max<quint64>(1, (length + blockSize - 1) / blockSize);
}

// Reads until size bytes are in or the device has no more: the count read, or -1.
qint64 readFully(QIODevice &device, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        // QIODevice::read may return fewer bytes than asked, so the loop keeps reading; a step of
        // 0 means the data has ended.
        const qint64 step = device.read(data + got, size - got);
        if (step < 0)
            return -1;
        if (step == 0)
            break;
        got += step;
    }
    return got;
}

bool writeAll(QIODevice &out, const char *data, qint64 size, Result *result, qint64 block)
{
    // A short write counts as a failure just like an error.
    if (out.write(data, size) == size)
        return true;
    *result = refuse(Outcome::WriteFailed, QStringLiteral("cannot write: %1").arg(out.errorString()), block);
    return false;
}

bool deriveKeys(Secrets &secrets, const QByteArray &passphrase, const unsigned char *salt, quint32 ops, quint64 mem)
{
    return crypto_pwhash(secrets.keys, sizeof secrets.keys, passphrase.constData(),
                         (unsigned long long)passphrase.size(), salt, ops, size_t(mem),
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

Result cancelled(qint64 block)
{
    return refuse(Outcome::Cancelled, QStringLiteral("cancelled"), block);
}

// Opens a sealed file, checks its header and the passphrase, then pulls
// every block, writing the plaintext to out when there is one.
Result readSealed(const QString &sealedPath, QIODevice *out, const QByteArray &passphrase, const Progress &progress)
{
    if (!sodiumReady())
        return refuse(Outcome::CryptoFailed, QStringLiteral("libsodium could not start"));
    QFile file(sealedPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(sealedPath, file.errorString()));

    unsigned char header[kHeaderSize];
    const qint64 got = readFully(file, reinterpret_cast<char *>(header), kHeaderSize);
    if (got < 0)
        return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(sealedPath, file.errorString()));
    // A file too short to hold the magic is NotSealed rather than CutShort.
    if (got < kMagicSize || std::memcmp(header, kMagic, kMagicSize) != 0)
        return refuse(Outcome::NotSealed, QStringLiteral("no sealed backup: the file does not start with the magic"));
    // The version is checked before the checksum, and only when its byte was read, so a file of
    // another version reports UnknownVersion even if its header differs in layout.
    if (got > kVersionAt && header[kVersionAt] != kVersion)
        return refuse(Outcome::UnknownVersion, QStringLiteral("unknown format version %1").arg(header[kVersionAt]));
    if (got < kHeaderSize)
        return refuse(Outcome::CutShort,
                      QStringLiteral("the file ends inside its header (%1 of %2 bytes)").arg(got).arg(kHeaderSize));

    unsigned char checksum[kHashSize];
    // The unkeyed hash covers bytes 0 to 75, everything before the checksum field.
    crypto_generichash(checksum, kHashSize, header, kChecksumAt, nullptr, 0);
    if (std::memcmp(checksum, header + kChecksumAt, kHashSize) != 0)
        return refuse(Outcome::DamagedHeader, QStringLiteral("the header's checksum does not match"));

    // The derivation byte and the reserved bytes are judged only after the checksum matched, so a
    // flipped bit there has already been reported as DamagedHeader.
    if (header[kKdfAt] != kArgon2id13)
        return refuse(Outcome::UnknownVersion, QStringLiteral("unknown key derivation %1").arg(header[kKdfAt]));
    if (header[kReservedAt] != 0 || header[kReservedAt + 1] != 0)
        return refuse(Outcome::UnknownVersion, QStringLiteral("reserved header bytes are set"));
    const quint32 ops = getU32(header + kOpsAt);
    const quint64 mem = getU64(header + kMemAt);
    const quint32 blockSize = getU32(header + kBlockSizeAt);
    const quint64 length = getU64(header + kLengthAt);
    // These bounds stop a header from making Argon2 or the block buffers ask for unbounded time or
    // memory.
    if (ops < crypto_pwhash_argon2id_OPSLIMIT_MIN || ops > kMaxOps)
        return refuse(Outcome::DamagedHeader, QStringLiteral("Argon2 operations limit %1 is out of bounds").arg(ops));
    if (mem < crypto_pwhash_argon2id_MEMLIMIT_MIN || mem > kMaxMem)
        return refuse(Outcome::DamagedHeader, QStringLiteral("Argon2 memory limit %1 is out of bounds").arg(mem));
    if (blockSize == 0 || blockSize > kMaxBlockSize)
        return refuse(Outcome::DamagedHeader, QStringLiteral("block size %1 is out of bounds").arg(blockSize));
    if (length > kMaxLength)
        return refuse(Outcome::DamagedHeader, QStringLiteral("plaintext length %1 is out of bounds").arg(length));

    const quint64 blocks = blockCount(length, blockSize);
    // header + plaintext + one tag per block. With blockSize 1 and length at kMaxLength this is
    // 140 + 18 × 2^56, still below 2^63.
    const qint64 expected = qint64(kHeaderSize + length + quint64(kAbytes) * blocks);
    // Only a regular file can be measured before reading; a sequential device falls through to the
    // one-byte read after the last block.
    if (!file.isSequential()) {
        const qint64 size = file.size();
        if (size < expected)
            return refuse(Outcome::CutShort,
                          QStringLiteral("the file is cut short: %1 of %2 bytes").arg(size).arg(expected));
        if (size > expected) {
            // Trailing bytes are blamed on the last block.
            const qint64 last = qint64(blocks - 1);
            return refuse(Outcome::Damaged,
                          QStringLiteral("%1 bytes follow the final block (block %2)").arg(size - expected).arg(last),
                          last);
        }
    }

    Secrets secrets;
    // The keys are derived before the key check, and this is the slow step.
    if (!deriveKeys(secrets, passphrase, header + kSaltAt, ops, mem))
        return refuse(Outcome::CryptoFailed, QStringLiteral("the key derivation could not get its memory"));
    unsigned char keyCheck[kHashSize];
    // The keyed hash covers bytes 0 to 107, checksum included; only the check key from the right
    // passphrase and salt reproduces it. sodium_memcmp compares in constant time.
    crypto_generichash(keyCheck, kHashSize, header, kKeyCheckAt, secrets.checkKey(), kHashSize);
    const bool matches = sodium_memcmp(keyCheck, header + kKeyCheckAt, kHashSize) == 0;
    sodium_memzero(keyCheck, sizeof keyCheck);
    if (!matches)
        return refuse(Outcome::WrongPassphrase, QStringLiteral("the passphrase does not match"));
    // init_pull reads the 24-byte stream header that init_push wrote during seal.
    if (crypto_secretstream_xchacha20poly1305_init_pull(&secrets.stream, header + kStreamHeaderAt, secrets.streamKey())
        != 0)
        return refuse(Outcome::DamagedHeader, QStringLiteral("the secret stream header is invalid"));

    // Both buffers hold a full block; the last block uses only part of them.
    Buffer sealed(qint64(blockSize) + kAbytes);
    Buffer plain(blockSize);
    quint64 done = 0;
    for (quint64 index = 0; index < blocks; ++index) {
        const qint64 block = qint64(index);
        // Progress is told the bytes done so far before each block; a false return cancels,
        // reporting the block about to be read.
        if (progress && !progress(qint64(done), qint64(length)))
            return cancelled(block);
        const bool last = index + 1 == blocks;
        // Example: a length of 2.5 × blockSize gives 3 blocks, the last holding length − 2 ×
        // blockSize = 0.5 × blockSize bytes.
        const qint64 plainSize = qint64(last ? length - done : blockSize);
        const qint64 sealedSize = plainSize + kAbytes;
        const qint64 read = readFully(file, sealed.chars(), sealedSize);
        if (read < 0)
            return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(sealedPath, file.errorString()), block);
        if (read < sealedSize)
            return refuse(Outcome::CutShort, QStringLiteral("the file ends inside block %1").arg(block), block);
        unsigned char ad[8];
        putU64(ad, index);  // the block index, so blocks cannot trade places
        unsigned long long opened = 0;
        unsigned char tag = 0;
        // The pull fails on a wrong key, on altered bytes, or on a block sealed under a different
        // index.
        if (crypto_secretstream_xchacha20poly1305_pull(&secrets.stream, plain.data(), &opened, &tag, sealed.data(),
                                                       (unsigned long long)sealedSize, ad, sizeof ad) != 0)
            return refuse(Outcome::Damaged, QStringLiteral("block %1 fails to authenticate").arg(block), block);
        // Only the last block may carry the final tag, and it must carry it.
        if (tag != (last ? kTagFinal : kTagMessage))
            return refuse(Outcome::Damaged, QStringLiteral("block %1 carries tag %2").arg(block).arg(tag), block);
        Result failed;
        // out is null during verify. During unseal, the plaintext of earlier blocks is already in
        // out when a later block fails.
        if (out && !writeAll(*out, plain.chars(), qint64(opened), &failed, block))
            return failed;
        done += opened;
    }
    char extra;
    // One more byte is read, which catches trailing data on sequential devices and data appended
    // after the size check.
    const qint64 more = file.read(&extra, 1);
    if (more < 0)
        return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(sealedPath, file.errorString()));
    if (more > 0)
        return refuse(Outcome::Damaged, QStringLiteral("bytes follow the final block (block %1)").arg(blocks - 1),
                      qint64(blocks - 1));
    // A last call reports 100 %; it can still cancel even though every block has passed.
    if (progress && !progress(qint64(length), qint64(length)))
        return cancelled(-1);
    return {};
}

}  // namespace

const char *outcomeName(Outcome outcome)
{
    // valueToKey gives nullptr for a value that is not in the enum.
    return QMetaEnum::fromType<Outcome>().valueToKey(int(outcome));
}

// Only the magic is compared; the rest of the header is not checked here.
bool isSealed(const QString &path)
{
    // Only a regular file is looked into: opening a pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    char magic[kMagicSize];
    return file.open(QIODevice::ReadOnly) && readFully(file, magic, kMagicSize) == kMagicSize
           && std::memcmp(magic, kMagic, kMagicSize) == 0;
}

Result seal(const QString &plainPath, QIODevice &out, const QByteArray &passphrase, const Progress &progress)
{
    if (!sodiumReady())
        return refuse(Outcome::CryptoFailed, QStringLiteral("libsodium could not start"));
    QFile file(plainPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(plainPath, file.errorString()));
    // A sequential source is refused because the length must go into the header before any block
    // is written.
    if (file.isSequential())
        return refuse(Outcome::Unreadable, QStringLiteral("%1: not a regular file").arg(plainPath));
    const quint64 length = quint64(file.size());
    if (length > kMaxLength)
        return refuse(Outcome::Unreadable, QStringLiteral("%1: too large to seal").arg(plainPath));

    // The header is zero-filled, so the reserved bytes 10 and 11 are written as the zeros readers
    // require.
    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kMagic, kMagicSize);
    header[kVersionAt] = kVersion;
    header[kKdfAt] = kArgon2id13;
    putU32(header + kOpsAt, kWrittenOps);
    putU64(header + kMemAt, kWrittenMem);
    // A fresh salt on every seal gives new keys each time, even for the same passphrase.
    randombytes_buf(header + kSaltAt, crypto_pwhash_SALTBYTES);
    putU32(header + kBlockSizeAt, quint32(kBlockSize));
    putU64(header + kLengthAt, length);

    Secrets secrets;
    if (!deriveKeys(secrets, passphrase, header + kSaltAt, kWrittenOps, kWrittenMem))
        return refuse(Outcome::CryptoFailed, QStringLiteral("the key derivation could not get its memory"));
    // init_push fills the stream header before either hash is taken, because both hashes cover it.
    crypto_secretstream_xchacha20poly1305_init_push(&secrets.stream, header + kStreamHeaderAt, secrets.streamKey());
    crypto_generichash(header + kChecksumAt, kHashSize, header, kChecksumAt, nullptr, 0);
    // The key check comes after the checksum because it hashes the checksum too.
    crypto_generichash(header + kKeyCheckAt, kHashSize, header, kKeyCheckAt, secrets.checkKey(), kHashSize);

    Result failed;
    // The header goes out before any block, so a failure later leaves out with a header and only
    // some of the blocks.
    if (!writeAll(out, reinterpret_cast<const char *>(header), kHeaderSize, &failed, -1))
        return failed;

    const quint64 blocks = blockCount(length, kBlockSize);
    Buffer plain(kBlockSize);
    Buffer sealed(kBlockSize + kAbytes);
    quint64 done = 0;
    for (quint64 index = 0; index < blocks; ++index) {
        const qint64 block = qint64(index);
        if (progress && !progress(qint64(done), qint64(length)))
            return cancelled(block);
        const bool last = index + 1 == blocks;
        // Every block but the last is full; the last takes what remains.
        const qint64 plainSize = last ? qint64(length - done) : kBlockSize;
        const qint64 read = readFully(file, plain.chars(), plainSize);
        if (read < 0)
            return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(plainPath, file.errorString()), block);
        if (read < plainSize)
            return refuse(Outcome::Unreadable, QStringLiteral("%1: shrank while it was sealed").arg(plainPath), block);
        unsigned char ad[8];
        putU64(ad, index);  // the block index, so blocks cannot trade places
        unsigned long long sealedSize = 0;
        crypto_secretstream_xchacha20poly1305_push(&secrets.stream, sealed.data(), &sealedSize, plain.data(),
                                                   (unsigned long long)plainSize, ad, sizeof ad,
                                                   last ? kTagFinal : kTagMessage);
        // Each sealed block is its plaintext size plus kAbytes.
        if (!writeAll(out, sealed.chars(), qint64(sealedSize), &failed, block))
            return failed;
        done += quint64(plainSize);
    }
    char extra;
    const qint64 more = file.read(&extra, 1);
    if (more < 0)
        return refuse(Outcome::Unreadable, QStringLiteral("%1: %2").arg(plainPath, file.errorString()));
    if (more > 0)
        return refuse(Outcome::Unreadable, QStringLiteral("%1: grew while it was sealed").arg(plainPath));
    if (progress && !progress(qint64(length), qint64(length)))
        return cancelled(-1);
    return {};
}

Result unseal(const QString &sealedPath, QIODevice &out, const QByteArray &passphrase, const Progress &progress)
{
    // The plaintext of each block goes to out.
    return readSealed(sealedPath, &out, passphrase, progress);
}

Result verify(const QString &sealedPath, const QByteArray &passphrase, const Progress &progress)
{
    // With no output, every block is still authenticated, but nothing is written.
    return readSealed(sealedPath, nullptr, passphrase, progress);
}

}  // namespace SealedBackup
