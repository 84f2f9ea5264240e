"""The answer page on the PostgreSQL store through every way the server
stops: fast, smart, immediate, a restart and the sessions ended by an
administrator. While the server is down an answer is refused plainly and
nothing is stored; once it is back the same answer is stored and the
subject goes on. Usage: server_stops.py PROGRAM_FOLDER SERVER_SCRIPT"""
import http.client
import os
import re
import subprocess
import sys
import tempfile
import time

from answerfolder import AnswerFolder

NOT_STORED = "پاسخ ذخیره نشد"


def check(condition, what):
    if not condition:
        raise AssertionError(what)


class Phone:
    def __init__(self, port, path):
        self.port, self.path, self.cookie, self.form = port, path, None, None

    def send(self, method, body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        headers = {"Cookie": self.cookie} if self.cookie else {}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        connection.request(method, self.path, body=body, headers=headers)
        response = connection.getresponse()
        page = response.read().decode("utf-8", "replace")
        if response.getheader("Set-Cookie"):
            self.cookie = response.getheader("Set-Cookie").split(";")[0]
        connection.close()
        return response.status, page

    def answer(self, item, value):
        return self.send("POST", "f=%s&i=%d&v=%d&go=next" % (self.form, item, value))


def main():
    template, script = sys.argv[1], sys.argv[2]
    base = tempfile.mkdtemp(prefix="qpg-", dir="/tmp")
    os.chmod(base, 0o755)
    server = os.path.join(base, "s")
    subprocess.run(["sh", script, "start", server], check=True)
    folder = AnswerFolder(template, [("801", "نام", "آزمون")])
    try:
        url = "postgresql://quorvel@localhost/answers?host=" + server
        subprocess.run(["psql", "-h", server, "-U", "quorvel", "-d", "postgres", "-qc", "CREATE DATABASE answers"],
                       check=True, capture_output=True)
        folder.program("--copy-database", "DBQORV/DBQORV.mdb", url)
        with open(os.path.join(folder.folder, "quorvel.conf"), "a") as conf:
            conf.write("[store]\nurl=%s\n" % url)
        folder.serve()
        link = folder.link("801")
        phone = Phone(folder.port, link[link.index("/a/"):])
        status, page = phone.send("GET")
        check(status == 200, "the page opens on the server store (%d)" % status)
        phone.form = re.search(r'name="f" value="([0-9a-f]+)"', page).group(1)
        phone.send("POST", "f=%s&i=0&go=start" % phone.form)

        def sql(statement):
            subprocess.run(["psql", "-h", server, "-U", "quorvel", "-d", "postgres", "-qAtc", statement], check=True,
                           capture_output=True)

        def stored(item):
            done = subprocess.run(["psql", "-h", server, "-U", "quorvel", "-d", "answers", "-qAtc",
                                   'SELECT "%d" FROM "Answer" WHERE "Code" = \'801\'' % item],
                                  capture_output=True, text=True)
            return done.stdout.strip()

        item = 1
        for stop in ("fast", "smart", "immediate", "restart", "terminate"):
            check(phone.answer(item, 3)[0] == 303, "item %d is stored before the %s stop" % (item, stop))
            check(stored(item) == "3", "item %d holds its answer" % item)
            item += 1
            if stop == "restart":
                subprocess.run(["sh", script, "restart", server], check=True)
            elif stop == "terminate":
                subprocess.run(["sh", script, "terminate", server], check=True)
            else:
                if stop == "smart":
                    # A smart stop waits for the sessions to end: idle ones are ended after a second.
                    sql("ALTER SYSTEM SET idle_session_timeout = '1s'")
                    sql("SELECT pg_reload_conf()")
                    time.sleep(0.5)
                    phone.send("GET")  # the page's session goes idle again, under the new setting
                subprocess.run(["sh", script, "stop-only", server, stop], check=True)
                status, page = phone.answer(item, 2)
                check(status == 503 and NOT_STORED in page, "while down (%s) the answer is refused: %d" % (stop, status))
                subprocess.run(["sh", script, "start-again", server], check=True)
                if stop == "smart":
                    sql("ALTER SYSTEM RESET idle_session_timeout")
                    sql("SELECT pg_reload_conf()")
                check(stored(item) == "", "nothing was stored while the server was down (%s)" % stop)
            status, _ = phone.answer(item, 2)
            check(status == 303, "after the %s stop the answer is stored (%d)" % (stop, status))
            check(stored(item) == "2", "item %d holds its answer after the %s stop" % (item, stop))
            item += 1
        status, page = phone.send("GET")
        check(status == 200 and "۱۱ از ۲۰" in page, "the subject goes on at item 11 after every stop")
        check(folder.stop() == 0, "the server stops cleanly")
        print("answer page on the server store: refused while down, stored after fast, smart, immediate, "
              "restart and terminate")
    finally:
        folder.close()
        subprocess.run(["sh", script, "stop", server])


if __name__ == "__main__":
    main()
