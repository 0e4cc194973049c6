#!/usr/bin/env python3
"""Serves the built web page as a real host would, on this machine only.

    python3 tools/web_server.py [--port PORT] [--quiet] FOLDER

Binds 127.0.0.1 (port 0: any free one) and prints the page's address on its
first line. A browser that takes Brotli gets the file's Brotli twin (NAME.br,
made by the build) as it is, one that takes gzip but not Brotli its gzip twin
(NAME.gz), another the file itself; every answer carries an ETag and asks the
browser to check back before it uses its copy (Cache-Control: no-cache), so
a new build is seen at once and an unchanged file costs a "304 Not
Modified". Only the page's own files are served: names of the folder itself,
with an extension the page uses, nothing hidden and no subfolder.
"""

import argparse
import email.utils
import http.server
import os
import re
import sys

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9_.-]*")


# The twins a browser may be sent, the smaller first: (coding, ending).
TWINS = (("br", ".br"), ("gzip", ".gz"))


def accepts(header, wanted):
    """Whether an Accept-Encoding header takes the coding `wanted`: named with
    a quality above 0, or not named and "*" is (q=0 refuses it)."""
    named = {}
    for part in (header or "").split(","):
        coding, _, parameters = part.strip().partition(";")
        quality = re.search(r"q\s*=\s*([0-9]+(?:\.[0-9]*)?)", parameters)
        named.setdefault(coding.strip().lower(), not quality or float(quality.group(1)) > 0)
    return named.get(wanted, named.get("*", False))


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TesseraPage"
    sys_version = ""
    folder = "."
    quiet = False

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.quiet:
            super().log_message(format, *args)

    def refuse(self, status, text):
        body = (text + "\n").encode("ascii")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def answer(self, send_body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = "index.html" if path == "/" else path[1:]
        extension = os.path.splitext(name)[1]
        if not NAME.fullmatch(name) or extension not in CONTENT_TYPES:
            self.refuse(404, "not found")
            return
        file = os.path.join(self.folder, name)
        try:
            stat = os.stat(file)
        except OSError:
            self.refuse(404, "not found")
            return
        sent, encoding, suffix = file, None, ""
        for coding, ending in TWINS:
            if not accepts(self.headers.get("Accept-Encoding"), coding):
                continue
            try:
                # A twin older than its file is of an earlier build.
                if os.stat(file + ending).st_mtime_ns >= stat.st_mtime_ns:
                    sent, encoding, suffix = file + ending, coding, "-" + ending[1:]
                    break
            except OSError:
                pass
        tag = '"%x-%x%s"' % (stat.st_size, stat.st_mtime_ns, suffix)
        headers = {
            "Content-Type": CONTENT_TYPES[extension],
            "Cache-Control": "no-cache",
            "ETag": tag,
            "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
            "X-Content-Type-Options": "nosniff",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            for key in ("Cache-Control", "ETag", "Vary"):
                self.send_header(key, headers[key])
            self.end_headers()
            return
        try:
            with open(sent, "rb") as handle:
                body = handle.read()
        except OSError:
            self.refuse(404, "not found")
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the built page (build/web/page)")
    parser.add_argument("--port", type=int, default=8000, help="port on 127.0.0.1, 0 for any free one (default 8000)")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    options = parser.parse_args(argv)
    if not 0 <= options.port <= 65535:
        parser.error(f"the port must be a number from 0 to 65535, not {options.port}")
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        print(f"web_server: {options.folder} holds no built page (index.html); build it with tools/web.sh --build-only",
              file=sys.stderr)
        return 2
    PageHandler.folder = options.folder
    PageHandler.quiet = options.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), PageHandler)
    server.daemon_threads = True
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
