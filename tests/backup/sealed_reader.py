#!/usr/bin/python3
"""Reads a sealed backup with PyNaCl alone, from the layout documented at the
top of src/backup/sealedbackup.h, and writes the plaintext to a file.

    sealed_reader.py SEALED PLAIN    (the passphrase on stdin, less one trailing newline)

Exits 0 when every check passed; otherwise 1 with the reason on stderr and
no output file.
"""

import hashlib
import os
import struct
import sys

from nacl import bindings as nb

HEADER = struct.Struct("<8sBBHIQ16sIQ24s32s32s")
HEADER_SIZE = 140
MAGIC = b"QVSEALED"
ABYTES = nb.crypto_secretstream_xchacha20poly1305_ABYTES


class Refused(Exception):
    pass


def read_exactly(stream, size, what):
    data = stream.read(size)
    if len(data) != size:
        raise Refused(f"the file ends inside {what}")
    return data


def unseal(sealed_path, plain_path, passphrase):
    with open(sealed_path, "rb") as sealed:
        header = read_exactly(sealed, HEADER_SIZE, "its header")
        (magic, version, kdf, reserved, ops, mem, salt, block_size, length,
         stream_header, checksum, key_check) = HEADER.unpack(header)
        if magic != MAGIC:
            raise Refused("no magic")
        if version != 1:
            raise Refused(f"version {version}")
        if hashlib.blake2b(header[:76], digest_size=32).digest() != checksum:
            raise Refused("header checksum")
        if kdf != 1 or reserved != 0:
            raise Refused(f"key derivation {kdf}, reserved {reserved}")
        if not (1 <= ops <= 10 and 8192 <= mem <= 1 << 30 and 1 <= block_size <= 16 << 20):
            raise Refused("limits out of bounds")

        keys = nb.crypto_pwhash_alg(64, passphrase, salt, ops, mem, nb.crypto_pwhash_ALG_ARGON2ID13)
        stream_key, check_key = keys[:32], keys[32:]
        if hashlib.blake2b(header[:108], digest_size=32, key=check_key).digest() != key_check:
            raise Refused("wrong passphrase")

        state = nb.crypto_secretstream_xchacha20poly1305_state()
        nb.crypto_secretstream_xchacha20poly1305_init_pull(state, stream_header, stream_key)
        blocks = max(1, -(-length // block_size))
        partial = plain_path + ".partial"
        try:
            with open(partial, "wb") as plain:
                done = 0
                for index in range(blocks):
                    last = index == blocks - 1
                    size = (length - done if last else block_size) + ABYTES
                    cipher = read_exactly(sealed, size, f"block {index}")
                    try:
                        message, tag = nb.crypto_secretstream_xchacha20poly1305_pull(
                            state, cipher, struct.pack("<Q", index))
                    except Exception as error:
                        raise Refused(f"block {index} does not authenticate: {error}")
                    wanted = (nb.crypto_secretstream_xchacha20poly1305_TAG_FINAL if last
                              else nb.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
                    if tag != wanted:
                        raise Refused(f"block {index} has tag {tag}")
                    plain.write(message)
                    done += len(message)
                if done != length:
                    raise Refused(f"{done} bytes, the header says {length}")
                if sealed.read(1):
                    raise Refused("bytes follow the final block")
            os.replace(partial, plain_path)
        finally:
            if os.path.exists(partial):
                os.remove(partial)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    passphrase = sys.stdin.buffer.read()
    if passphrase.endswith(b"\n"):
        passphrase = passphrase[:-1]
    try:
        unseal(sys.argv[1], sys.argv[2], passphrase)
    except Refused as reason:
        print(f"refused: {reason}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
