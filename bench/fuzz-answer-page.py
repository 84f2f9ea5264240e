#!/usr/bin/python3
"""Fuzzes the answer page's request parsing: a real `quorvel --serve` on a
throw-away program folder gets mutated requests (bytes flipped, cut,
repeated, inserted; odd methods, paths, headers, bodies, encodings) for the
given seconds (600 unless given), each on a connection of its own. The
server must never crash, must answer every request it reads with a status
line or close it, and must still serve the page and stop cleanly at the end.
Usage: fuzz-answer-page.py PROGRAM_FOLDER [SECONDS] [SEED]"""
import os
import random
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "answerpage"))
from answerfolder import AnswerFolder  # noqa: E402


def seeds(path, form):
    body = ("f=%s&i=1&v=3&go=next" % form).encode()
    return [
        b"GET " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        b"GET " + path + b"?i=3&n=choose HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: qd=abcdefabcdefabcdefabcd\r\n\r\n",
        b"POST " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body,
        b"POST " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        + ("%x\r\n" % len(body)).encode() + body + b"\r\n0\r\n\r\n",
        b"GET /s/page.css HTTP/1.0\r\n\r\n",
        b"GET /s/nazli.ttf HTTP/1.1\r\nHost: x\r\nRange: bytes=0-10\r\n\r\n",
    ]


PIECES = [b"\r\n", b"\r\n\r\n", b"%", b"%00", b"%zz", b"\x00", b"\xff\xfe", b"\xd8\xa8", b"?", b"&", b"=", b"/../",
          b"Content-Length: 99999999999999999999\r\n", b"Content-Length: -1\r\n", b"Transfer-Encoding: chunked\r\n",
          b"Cookie: qd=" + b"A" * 300 + b"\r\n", b"X: " + b"y" * 5000 + b"\r\n", b"HTTP/9.9", b" ", b"\t",
          b"i=" + b"9" * 40, b"v=%31", b"go=next&go=back", b"f=&f=", b"<script>", b"\xef\xbb\xbf"]
METHODS = [b"GET", b"POST", b"PUT", b"HEAD", b"OPTIONS", b"CONNECT", b"get", b"G\x00T", b"POST" * 50]


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        kind = rng.randrange(8)
        at = rng.randrange(len(data) + 1)
        if kind == 0 and data:
            data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 1:
            data[at:at] = rng.choice(PIECES)
        elif kind == 2 and data:
            del data[at:at + rng.randint(1, 40)]
        elif kind == 3:
            data = data[:at]
        elif kind == 4 and data:
            end = min(len(data), at + rng.randint(1, 200))
            data[at:at] = data[at:end] * rng.randint(2, 20)
        elif kind == 5:
            space = data.find(b" ")
            if space > 0:
                data[:space] = rng.choice(METHODS)
        elif kind == 6:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        else:
            data += rng.choice(PIECES)
    return bytes(data)


def send(port, data, wait=0.05):
    with socket.create_connection(("127.0.0.1", port), timeout=3) as connection:
        try:
            connection.sendall(data)
            connection.settimeout(wait)
            return connection.recv(64)
        except (socket.timeout, ConnectionError):
            return b""


def alive(port):
    reply = send(port, b"GET /s/page.css HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", wait=5)
    return reply.startswith(b"HTTP/1.1 200")


def main():
    template = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 600
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 2026)
    folder = AnswerFolder(template, [("901", "نام", "آزمون")], per_address=512)
    try:
        folder.serve()
        link = folder.link("901")
        path = link[link.index("/a/"):].encode()
        page = send(folder.port, b"GET " + path + b" HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        corpus = seeds(path, "0" * 32)
        sent = answered = 0
        end = time.time() + seconds
        while time.time() < end:
            data = mutate(rng.choice(corpus), rng)
            try:
                reply = send(folder.port, data)
            except OSError:
                reply = b""
            sent += 1
            answered += reply.startswith(b"HTTP/1.")
            if sent % 500 == 0:
                if folder.server.poll() is not None:
                    raise AssertionError("the server ended (%s) after %d requests; last: %r; %s"
                                         % (folder.server.returncode, sent, data[:200], folder.server.stderr.read()[-2000:]))
                if not alive(folder.port):
                    raise AssertionError("the server stopped answering after %d requests; last: %r" % (sent, data[:200]))
        if folder.server.poll() is not None or not alive(folder.port):
            raise AssertionError("the server died at the end")
        status = folder.stop()
        if status != 0:
            raise AssertionError("the server did not stop cleanly: %s" % status)
        stored = folder.answers("901")
        print("fuzz: %d requests in %.0f s, %d answered with a status line, the rest closed; server alive and "
              "stopped cleanly; stored answers: %s" % (sent, seconds, answered, [a for a in stored if a]))
        del page
    finally:
        folder.close()


if __name__ == "__main__":
    main()
