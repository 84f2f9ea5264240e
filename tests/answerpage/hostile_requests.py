"""Hostile requests against a real `quorvel --serve`: each is refused
plainly, nothing is stored, and the server keeps serving and stops cleanly.
Usage: hostile_requests.py PROGRAM_FOLDER"""
import http.client
import re
import socket
import sys
import time

from answerfolder import AnswerFolder

SECURITY = {"Content-Security-Policy": "default-src 'self'", "X-Frame-Options": "DENY",
            "Referrer-Policy": "no-referrer", "Cache-Control": "no-store"}


def check(condition, what):
    if not condition:
        raise AssertionError(what)


class Client:
    """One device: its own source address on the loopback network and its cookie."""

    def __init__(self, port, source):
        self.port, self.source, self.cookie = port, source, None

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20, source_address=(self.source, 0))
        sent = dict(headers or {})
        if self.cookie:
            sent["Cookie"] = self.cookie
        if body is not None:
            sent["Content-Type"] = "application/x-www-form-urlencoded"
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        page = response.read().decode("utf-8", "replace")
        given = response.getheader("Set-Cookie")
        if given:
            self.cookie = given.split(";")[0]
        for name, value in SECURITY.items():
            check(response.getheader(name) == value, "%s %s: %s is %r" % (method, path, name, response.getheader(name)))
        connection.close()
        return response.status, page, response

    def form(self, path):
        status, page, _ = self.request("GET", path)
        check(status == 200, "GET %s gives the page (%d)" % (path, status))
        return re.search(r'name="f" value="([0-9a-f]+)"', page).group(1)


def main():
    folder = AnswerFolder(sys.argv[1], [("401", "<img src=x onerror=alert(1)>", "آزمون"), ("402", "نام", "دوم")])
    try:
        folder.serve()
        port = folder.port
        link = folder.link("401")
        path = link[link.index("/a/"):]
        device = Client(port, "127.0.0.2")
        form = device.form(path)
        status, page, _ = device.request("GET", path + "?i=1")
        check("onerror" not in page and "<img" not in page, "the stored name is never on the page")

        # Answers outside 1-4, an item beyond 20, an unknown move: refused, nothing stored.
        for body in ("f=%s&i=1&v=5&go=next", "f=%s&i=1&v=0&go=next", "f=%s&i=1&v=abc&go=next",
                     "f=%s&i=21&v=2&go=next", "f=%s&i=-1&v=2&go=next", "f=%s&i=1&v=2&go=delete"):
            status, page, _ = device.request("POST", path, body % form)
            check(status == 400, "%s is refused with 400 (%d)" % (body, status))
        # Without the form's token, or with another: nothing stored, the page asked again.
        for body in ("i=1&v=2&go=next", "f=00000000000000000000000000000000&i=1&v=2&go=next"):
            status, page, response = device.request("POST", path, body)
            check(status == 303 and "n=stale" in response.getheader("Location"), "%s is sent back (%d)" % (body, status))
        check(folder.answers("401") == [None] * 20, "nothing was stored by the refused requests")
        # The device's own form stores.
        status, _, _ = device.request("POST", path, "f=%s&i=1&v=3&go=next" % form)
        check(status == 303 and folder.answers("401")[0] == "3", "a proper answer is stored")

        # A 1 MB body is refused before it is read; a body over 4 KB sent in pieces too.
        with socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.2", 0)) as raw:
            raw.sendall(b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n"
                        b"Content-Type: application/x-www-form-urlencoded\r\n\r\n")
            try:
                raw.sendall(b"v=" + b"1" * (1 << 20))
            except OSError:
                pass  # the server may close before the whole body is sent
            check(b" 413 " in raw.recv(4096).split(b"\r\n")[0], "a 1 MB body is refused with 413")
        with socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.2", 0)) as raw:
            raw.sendall(b"POST " + path.encode() + b" HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
            for _ in range(3):
                raw.sendall(b"800\r\n" + b"a" * 0x800 + b"\r\n")
            raw.sendall(b"0\r\n\r\n")
            check(b" 413 " in raw.recv(4096).split(b"\r\n")[0], "a chunked body over 4 KB is refused with 413")

        # Unknown methods and paths.
        for method in ("PUT", "DELETE", "TRACE", "PATCH"):
            status, _, response = device.request(method, path)
            check(status == 405 and response.getheader("Allow") == "GET, POST", "%s is refused with 405" % method)
        for unknown in ("/", "/admin", "/a/", "/a/../DBQORV/DBQORV.mdb", "/s/../../etc/passwd", "/s/nothing.css"):
            status, _, _ = device.request("GET", unknown)
            check(status in (404, 400), "%s is not found (%d)" % (unknown, status))

        # Guessed links: refused, and the address refused for a while after a few.
        guesser = Client(port, "127.0.0.3")
        statuses = [guesser.request("GET", "/a/" + "%016x" % n + "A" * 22)[0] for n in range(7)]
        check(statuses[:4] == [404] * 4 and statuses[-1] == 429, "guessed links: %s" % statuses)
        check(guesser.request("GET", path)[0] == 429, "the guessing address is refused even a real link")
        check(device.request("GET", path)[0] == 200, "another address is served as before")

        # A head sent a byte a second is cut off after the head's time.
        started = time.time()
        with socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.4", 0)) as slow:
            closed = False
            for byte in b"GET " + path.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"a" * 60:
                try:
                    slow.sendall(bytes([byte]))
                    slow.settimeout(1)
                    if slow.recv(1) == b"":
                        closed = True
                        break
                except socket.timeout:
                    continue
                except OSError:
                    closed = True
                    break
            check(closed and time.time() - started < 20, "a slow head is cut off (after %.1f s)" % (time.time() - started))

        # 500 idle connections from one address: at most a few dozen are kept, and others are served.
        idle = []
        for _ in range(500):
            try:
                idle.append(socket.create_connection(("127.0.0.1", port), timeout=2, source_address=("127.0.0.5", 0)))
            except OSError:
                pass
        time.sleep(0.5)
        kept = 0
        for each in idle:
            each.settimeout(0.2)
            try:
                if each.recv(1) != b"":
                    kept += 1
            except socket.timeout:
                kept += 1
            except OSError:
                pass
        check(kept <= 64, "only a bounded number of idle connections is kept (%d)" % kept)
        check(device.request("GET", path)[0] == 200, "the page is served while 500 connections wait")
        for each in idle:
            each.close()

        check(folder.answers("401") == ["3"] + [None] * 19, "only the one proper answer was stored")
        status = folder.stop()
        check(status == 0, "the server stops cleanly (%s)" % status)
        print("hostile requests: all refused")
    finally:
        folder.close()


if __name__ == "__main__":
    main()
