#!/usr/bin/python3
"""Files sealed by backup_sealtool, read back by sealed_reader.py (PyNaCl
alone, written from the documented layout): a database made from the
program's schema, and files at the edges of the block size.

The program's own encrypted backup (quorvel --backup FILE --passphrase-fd 0)
is read the same way.

Environment: SEALTOOL (the backup_sealtool executable), SCHEMA (data/schema.sql),
QUORVEL (the built program).
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(HERE, "sealed_reader.py")
SEALTOOL = os.environ["SEALTOOL"]
SCHEMA = os.environ["SCHEMA"]
QUORVEL = os.environ["QUORVEL"]
PASSPHRASE = "گذرواژهٔ پشتیبان ۱۴۰۳ backup".encode("utf-8")
BLOCK = 65536


def run(command, passphrase):
    return subprocess.run(command, input=passphrase + b"\n", capture_output=True)


def make_database(path):
    """A database as the program keeps it, with enough subjects for several blocks."""
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=DELETE")
    with open(SCHEMA, encoding="utf-8") as schema:
        db.executescript(schema.read())
    with db:
        db.executemany('INSERT INTO "QU" ("code", "Q") VALUES (?, ?)',
                       [(q, f"پرسش شمارهٔ {q}") for q in range(1, 21)])
        db.execute('INSERT INTO "Theme" ("TH", "Name", "Adress") VALUES (?, ?, ?)', ("1", "آبی", "Blue.skn"))
        for code in range(1, 801):
            db.execute('INSERT INTO "ide" ("Code", "FName", "LName", "Group", "Nomre") VALUES (?, ?, ?, ?, ?)',
                       (str(code), f"نام {code}", f"نام خانوادگی {code}", "الف", str(code % 60)))
            db.execute('INSERT INTO "Answer" VALUES (' + ", ".join("?" * 21) + ")",
                       [str(code)] + [str((code + q) % 4 + 1) for q in range(20)])
    db.close()


class SealedReadByPyNaCl(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def seal(self, plain):
        sealed = plain + ".sealed"
        done = run([SEALTOOL, "seal", plain, sealed], PASSPHRASE)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return sealed

    def test_reader_recovers_every_byte(self):
        database = self.path("DBQORV.mdb")
        make_database(database)
        self.assertGreater(os.path.getsize(database), 2 * BLOCK)
        files = [database]
        for name, size in (("empty", 0), ("one-block", BLOCK), ("one-block-and-a-byte", BLOCK + 1)):
            files.append(self.path(name))
            with open(files[-1], "wb") as plain:
                plain.write(os.urandom(size))
        for plain in files:
            with self.subTest(file=os.path.basename(plain)):
                read = plain + ".read"
                done = run([sys.executable, READER, self.seal(plain), read], PASSPHRASE)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                with open(plain, "rb") as original, open(read, "rb") as recovered:
                    self.assertEqual(original.read(), recovered.read())
        db = sqlite3.connect(database + ".read")
        self.assertEqual(db.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        self.assertEqual(db.execute('SELECT COUNT(*) FROM "ide" JOIN "Answer" USING ("Code")').fetchone(), (800,))
        db.close()

    def test_reader_opens_the_programs_own_backup(self):
        folder = self.path("program")
        os.makedirs(os.path.join(folder, "DBQORV"), mode=0o700)
        os.chmod(folder, 0o700)
        shutil.copy(QUORVEL, folder)
        database = os.path.join(folder, "DBQORV", "DBQORV.mdb")
        make_database(database)
        os.chmod(database, 0o600)
        backup = self.path("nightly.mdbB")
        done = subprocess.run([os.path.join(folder, "quorvel"), "--backup", backup, "--passphrase-fd", "0"],
                              input=PASSPHRASE + b"\n", capture_output=True, cwd=folder, start_new_session=True,
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        read = self.path("nightly.read")
        done = run([sys.executable, READER, backup, read], PASSPHRASE)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        db = sqlite3.connect(read)
        self.assertEqual(db.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        original = sqlite3.connect(database)
        for table in ("ide", "Answer", "QU"):
            with self.subTest(table=table):
                query = f'SELECT * FROM "{table}" ORDER BY 1'
                self.assertEqual(db.execute(query).fetchall(), original.execute(query).fetchall())
        self.assertEqual(db.execute('SELECT "Action", "Details" FROM "AuditTrail"').fetchall(), [])
        db.close()
        original.close()

    def test_wrong_passphrase_leaves_no_file(self):
        plain = self.path("plain")
        with open(plain, "wb") as out:
            out.write(os.urandom(3 * BLOCK))
        sealed = self.seal(plain)
        wrong = PASSPHRASE[:-1]
        for name, command, said in (
                ("reader", [sys.executable, READER, sealed, self.path("read")], b"wrong passphrase"),
                ("sealtool", [SEALTOOL, "unseal", sealed, self.path("unsealed")], b"WrongPassphrase")):
            with self.subTest(program=name):
                done = run(command, wrong)
                self.assertEqual(done.returncode, 1)
                self.assertIn(said, done.stderr)
                self.assertFalse(os.path.exists(command[-1]))
        done = run([SEALTOOL, "unseal", sealed, self.path("unsealed")], PASSPHRASE)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        with open(plain, "rb") as original, open(self.path("unsealed"), "rb") as unsealed:
            self.assertEqual(original.read(), unsealed.read())


if __name__ == "__main__":
    unittest.main()
