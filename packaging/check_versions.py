#!/usr/bin/python3
"""Checks that the files written by hand that name the version name the project's.

    check_versions.py [VERSION] [--root FOLDER] [--print]

The project's version is written once, in CMakeLists.txt's project() line;
the program, the package and the page take it from the build. Three files
carry it as text and are checked here: CHANGELOG.md's newest section, the
AppStream metainfo's newest release (with the same date) and the manual
page's header. Every disagreement is said, one a line; the exit status is 1
if there was any. Without VERSION the project's is checked for; --print
prints it when all agree (tools/release.sh names its files with it).
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import changelog  # noqa: E402

METAINFO = "dist/io.github.tessera_puzzle.Tessera.metainfo.xml"
MANUAL_PAGE = "dist/tessera.6"


def project_version(root):
    """The version in the root CMakeLists.txt's project() line."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"^project\(tessera VERSION ([0-9]+(?:\.[0-9]+)*)[\s)]", f.read(), re.MULTILINE)
    if not found:
        raise ValueError("CMakeLists.txt has no project(tessera VERSION X.Y.Z ...) line")
    return found.group(1)


def disagreements(root, version):
    """What disagrees with `version`, in words; empty when all agree."""
    problems = []
    newest_date = None
    try:
        with open(os.path.join(root, "CHANGELOG.md"), encoding="utf-8") as f:
            releases = changelog.read_releases(f.read())
        if not releases:
            problems.append(f"CHANGELOG.md has no version: add a section for {version}")
        elif releases[0].version != version:
            problems.append(f"CHANGELOG.md's newest version is {releases[0].version}, not {version}")
        else:
            newest_date = releases[0].date.isoformat()
    except (OSError, changelog.ChangelogError) as error:
        problems.append(f"CHANGELOG.md: {error}")

    try:
        releases = ElementTree.parse(os.path.join(root, METAINFO)).getroot().findall("./releases/release")
        if not releases:
            problems.append(f"{METAINFO} has no release")
        elif releases[0].get("version") != version:
            problems.append(f"{METAINFO}'s newest release is {releases[0].get('version')}, not {version}")
        elif newest_date and releases[0].get("date") != newest_date:
            problems.append(f"{METAINFO} dates {version} {releases[0].get('date')}, CHANGELOG.md {newest_date}")
    except (OSError, ElementTree.ParseError) as error:
        problems.append(f"{METAINFO}: {error}")

    try:
        with open(os.path.join(root, MANUAL_PAGE), encoding="utf-8") as f:
            header = next((line for line in f if line.startswith(".TH ")), "")
        if f'"Tessera {version}"' not in header:
            problems.append(f"{MANUAL_PAGE}'s .TH line does not say \"Tessera {version}\": {header.strip()}")
    except OSError as error:
        problems.append(f"{MANUAL_PAGE}: {error}")
    return problems


def main():
    parser = argparse.ArgumentParser(description="Checks the version written in CHANGELOG.md, the metainfo "
                                                 "and the manual page against the project's.")
    parser.add_argument("version", nargs="?", help="the version to check for (default: the project's)")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--print", action="store_true", help="print the version when all agree")
    args = parser.parse_args()
    try:
        version = args.version or project_version(args.root)
    except (OSError, ValueError) as error:
        print(f"check_versions.py: {error}", file=sys.stderr)
        return 1
    problems = disagreements(args.root, version)
    for problem in problems:
        print(f"check_versions.py: {problem}", file=sys.stderr)
    if problems:
        return 1
    if args.print:
        print(version)
    return 0


if __name__ == "__main__":
    sys.exit(main())
