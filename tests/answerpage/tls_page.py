"""The answer page over TLS with the certificate and key quorvel.conf names:
served over https, its cookie marked Secure, and plain http refused on that
port. Usage: tls_page.py PROGRAM_FOLDER"""
import http.client
import os
import ssl
import subprocess
import sys

from answerfolder import AnswerFolder


def main():
    folder = AnswerFolder(sys.argv[1], [("701", "نام", "آزمون")])
    try:
        certificate = os.path.join(folder.root, "page.crt")
        key = os.path.join(folder.root, "page.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                        "-keyout", key, "-out", certificate], check=True, capture_output=True)
        with open(os.path.join(folder.folder, "quorvel.conf"), "a") as conf:
            conf.write("certificate=%s\nkey=%s\n" % (certificate, key))
        folder.serve()
        link = folder.program("--link", "701").stdout.strip()
        assert link.startswith("https://127.0.0.1:%d/a/" % folder.port), link
        context = ssl.create_default_context(cafile=certificate)
        context.check_hostname = False
        secure = http.client.HTTPSConnection("127.0.0.1", folder.port, context=context, timeout=10)
        secure.request("GET", link[link.index("/a/"):])
        response = secure.getresponse()
        page = response.read().decode()
        assert response.status == 200 and "شروع" in page, (response.status, page[:200])
        assert "Secure" in response.getheader("Set-Cookie"), response.getheader("Set-Cookie")
        plain = http.client.HTTPConnection("127.0.0.1", folder.port, timeout=10)
        try:
            plain.request("GET", "/s/page.css")
            status = plain.getresponse().status
        except (ConnectionError, http.client.HTTPException):
            status = None
        assert status is None, "plain http was answered on the TLS port: %s" % status
        assert folder.stop() == 0
        print("answer page over TLS: served, cookie Secure, plain http refused")
    finally:
        folder.close()


if __name__ == "__main__":
    main()
