"""A throw-away program folder with registered subjects and a running
`quorvel --serve`, for the answer page's tests in a real browser and on raw
sockets. Nothing here touches a real database."""
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import tempfile
import time

ITEMS = 20


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class AnswerFolder:
    def __init__(self, template, subjects, per_address=None):
        self.root = tempfile.mkdtemp(prefix="quorvel-answerpage-")
        self.folder = os.path.join(self.root, "Quorvel")
        shutil.copytree(template, self.folder)
        self.database = os.path.join(self.folder, "DBQORV", "DBQORV.mdb")
        self.port = free_port()
        with open(os.path.join(self.folder, "quorvel.conf"), "w") as conf:
            conf.write("[answerpage]\nlisten=127.0.0.1:%d\n" % self.port)
            if per_address:
                conf.write("per-address=%d\n" % per_address)
        with sqlite3.connect(self.database) as db:
            for code, first, last in subjects:
                db.execute('INSERT INTO "ide" ("Code", "FName", "LName", "Sen", "Tahsil", "Jens", "Taahol", "Group", '
                           '"Date", "Time", "Nomre") VALUES (?, ?, ?, 30, ?, ?, ?, ?, ?, ?, NULL)',
                           (code, first, last, "کارشناسی", "زن", "متأهل", "A", "1405/09/21", "10:00:00"))
                db.execute('INSERT INTO "Answer" ("Code") VALUES (?)', (code,))
        self.server = None

    def program(self, *arguments, check=True):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        done = subprocess.run([os.path.join(self.folder, "quorvel"), *arguments], cwd=self.folder, env=env,
                              capture_output=True, text=True, timeout=60)
        if check and done.returncode != 0:
            raise AssertionError("quorvel %s failed: %s" % (" ".join(arguments), done.stderr))
        return done

    def link(self, code, hours=None):
        arguments = ["--link", code] + (["--hours", str(hours)] if hours else [])
        address = self.program(*arguments).stdout.strip()
        assert address.startswith("http://127.0.0.1:%d/a/" % self.port), address
        return address

    def serve(self):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        self.server = subprocess.Popen([os.path.join(self.folder, "quorvel"), "--serve"], cwd=self.folder, env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                if self.server.poll() is not None:
                    raise AssertionError("the server ended: " + self.server.stderr.read())
                time.sleep(0.1)
        raise AssertionError("the server did not start")

    def stop(self):
        """Stops the server with SIGTERM, as a service manager does; its exit status."""
        if not self.server:
            return None
        self.server.send_signal(signal.SIGTERM)
        status = self.server.wait(timeout=30)
        self.server = None
        return status

    def answers(self, code):
        with sqlite3.connect(self.database) as db:
            row = db.execute('SELECT %s FROM "Answer" WHERE "Code" = ?' %
                             ", ".join('"%d"' % i for i in range(1, ITEMS + 1)), (code,)).fetchone()
        return list(row)

    def set_state(self, address, state):
        with sqlite3.connect(self.database) as db:
            db.execute('UPDATE "AnswerLink" SET "State" = ? WHERE "Id" = ?', (state, address.rsplit("/", 1)[1][:16]))

    def close(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)
