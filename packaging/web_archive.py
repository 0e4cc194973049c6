#!/usr/bin/python3
"""The web page as one archive for any static host.

    web_archive.py PAGE_FOLDER VERSION ARCHIVE.zip

The archive holds, under tessera-web-VERSION/, every file of the built page
folder as it is (the build's gzip and Brotli twins, NAME.gz and NAME.br,
among them), a gzip twin beside each file worth compressing that has none
yet, and README.txt (packaging/web/README.txt): the headers a
host should send. A file of a kind the README does not cover stops the
archive, so no file reaches a host without its Content-Type written down.
The archive is the same for the same files: entries in name order, dated
SOURCE_DATE_EPOCH (else 1 January 1980), gzip twins without name or time.
"""
import gzip
import os
import re
import sys
import textwrap
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# A name's ending: the Content-Type a host sends, and whether a gzip twin is
# worth having (pictures in PNG and ICO are compressed already).
CONTENT_TYPES = {
    ".html": ("text/html; charset=utf-8", True),
    ".js": ("text/javascript; charset=utf-8", True),
    ".mjs": ("text/javascript; charset=utf-8", True),
    ".wasm": ("application/wasm", True),
    ".json": ("application/json", True),
    ".webmanifest": ("application/manifest+json", True),
    ".css": ("text/css; charset=utf-8", True),
    ".svg": ("image/svg+xml", True),
    ".txt": ("text/plain; charset=utf-8", True),
    ".png": ("image/png", False),
    ".ico": ("image/x-icon", False),
}

# How the page names its service worker, when it has one: a register() call
# of a script of the page (navigator.serviceWorker.register('sw.js'), or
# through a variable holding navigator.serviceWorker).
SERVICE_WORKER_REGISTRATION = re.compile(rb"""\.register\(\s*['"`]([^'"`]+\.js)['"`]""")


# The endings of a compressed twin of a file: gzip's and Brotli's.
TWIN_ENDINGS = (".gz", ".br")


class ArchiveError(Exception):
    pass


def original(name):
    """The name of the file a twin is the twin of; None for a file that is no twin."""
    return name[:-3] if name.endswith(TWIN_ENDINGS) else None


def kind(name):
    """(Content-Type, worth a twin) for a page file's name; a twin is its original's kind."""
    base = original(name) or name
    ending = os.path.splitext(base)[1].lower()
    if ending not in CONTENT_TYPES:
        raise ArchiveError(f"the page holds {name}, a kind of file the host README does not cover: "
                           f"add its ending to CONTENT_TYPES in {os.path.relpath(__file__)}")
    return CONTENT_TYPES[ending]


def page_files(folder):
    """Every file of the page folder: its path inside the folder -> its bytes."""
    files = {}
    for parent, folders, names in os.walk(folder):
        folders.sort()
        for name in names:
            path = os.path.join(parent, name)
            if not os.path.isfile(path):
                raise ArchiveError(f"{path} is not a regular file")
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    if "index.html" not in files:
        raise ArchiveError(f"{folder} holds no index.html: build the page first (bash tools/web.sh --build-only)")
    return files


def with_twins(files):
    """The page's files and a gzip twin for each one worth one that lacks it."""
    whole = dict(files)
    for name, body in files.items():
        if original(name):
            if original(name) not in files:
                raise ArchiveError(f"the page holds {name} without {original(name)}")
            kind(name)
        elif kind(name)[1] and name + ".gz" not in files:
            whole[name + ".gz"] = gzip.compress(body, compresslevel=9, mtime=0)
    return whole


def service_worker_words(files):
    names = sorted({m.group(1).decode("utf-8", "replace").removeprefix("./")
                    for name, body in files.items() if name.endswith((".html", ".js"))
                    for m in SERVICE_WORKER_REGISTRATION.finditer(body)})
    workers = [n for n in names if n in files]
    if not workers:
        return "This version of the page registers no service worker: it is played online."
    worker = workers[0]
    return textwrap.fill(
        f"The page registers {worker} as its service worker, which keeps the page for playing offline. "
        f"A service worker controls the folder it is served from and those below it (its scope), so serve "
        f"{worker} from the same folder as index.html, under its own name and not through a redirect, as "
        f"text/javascript; no Service-Worker-Allowed header is needed. Send it with Cache-Control: no-cache "
        f"like the rest: a browser looks for a new version of the page by fetching {worker} again.",
        79, break_on_hyphens=False)


def readme(version, files):
    width = max(len(e) for e in CONTENT_TYPES) + 4
    endings = sorted({os.path.splitext(original(n) or n)[1].lower() for n in files})
    table = "\n".join(f"    {e:<{width}}{CONTENT_TYPES[e][0]}" for e in endings)
    with open(os.path.join(HERE, "web", "README.txt"), encoding="utf-8") as f:
        text = f.read()
    title = f"Tessera {version} in the browser"
    return (text.replace("@VERSION@", version).replace("@TITLE_RULE@", "=" * len(title))
            .replace("@CONTENT_TYPES@", table)
            .replace("@SERVICE_WORKER@", service_worker_words(files)))


def write_archive(path, version, files):
    top = f"tessera-web-{version}/"
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    date = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    partial = path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(files):
            entry = zipfile.ZipInfo(top + name, date_time=date)
            entry.external_attr = 0o100644 << 16
            # Twins and PNGs are compressed already: stored, they unpack faster.
            method = zipfile.ZIP_STORED if name.endswith(TWIN_ENDINGS + (".png", ".ico")) else zipfile.ZIP_DEFLATED
            archive.writestr(entry, files[name], compress_type=method, compresslevel=9)
    os.replace(partial, path)


def main():
    if len(sys.argv) != 4:
        print("usage: web_archive.py PAGE_FOLDER VERSION ARCHIVE.zip", file=sys.stderr)
        return 2
    folder, version, path = sys.argv[1:]
    if not re.fullmatch(r"[0-9]+(\.[0-9]+)*", version):
        print(f"web_archive.py: '{version}' is not a version like 1.2.3", file=sys.stderr)
        return 2
    try:
        files = with_twins(page_files(folder))
        if "README.txt" in files:
            raise ArchiveError("the page has a README.txt of its own; the archive's would replace it")
        files["README.txt"] = readme(version, files).encode("utf-8")
        write_archive(path, version, files)
    except (OSError, ArchiveError) as error:
        print(f"web_archive.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
