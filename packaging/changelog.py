#!/usr/bin/python3
"""CHANGELOG.md read into its versions, and written as a Debian changelog.

    changelog.py CHANGELOG.md --version 0.1.0 --maintainer "Name <address>"

prints the Debian changelog (debian/changelog's format, newest first) and
fails, saying why, when the newest version there is not the one given: the
package must not ship a history that stops short of itself.

CHANGELOG.md's form: one section a version, newest first, headed
`## [VERSION] - YYYY-MM-DD`; in it paragraphs, `- ` items (continued on
lines indented by two spaces) and `### Group` headings over items. An
`## [Unreleased]` section is not a version and is left out.
"""
import argparse
import datetime
import email.utils
import re
import sys
import textwrap
from dataclasses import dataclass, field

WIDTH = 79
SECTION = re.compile(r"^## \[(?P<version>[^\]]+)\](?: - (?P<date>\S+))?\s*$")
VERSION = re.compile(r"^[0-9]+(\.[0-9]+)*$")


class ChangelogError(Exception):
    pass


@dataclass
class Group:
    title: str            # "" for the notes before any ### heading
    items: list = field(default_factory=list)


@dataclass
class Release:
    version: str
    date: datetime.date
    groups: list = field(default_factory=list)


def read_releases(text):
    """The versions in CHANGELOG.md's text, newest first."""
    releases = []
    current = None          # the Release being read, None outside one
    paragraph = None        # lines of the item or paragraph being read
    for number, line in enumerate(text.splitlines(), start=1):
        heading = SECTION.match(line)
        if heading or line.startswith("## "):
            if not heading:
                raise ChangelogError(f"line {number}: a version's heading is '## [VERSION] - YYYY-MM-DD'")
            paragraph = None
            if heading["version"] == "Unreleased":
                current = None
                continue
            current = Release(_version(heading["version"], number), _date(heading["date"], number))
            current.groups.append(Group(""))
            releases.append(current)
        elif current is None:
            continue
        elif line.startswith("### "):
            current.groups.append(Group(line[4:].strip()))
            paragraph = None
        elif not line.strip():
            paragraph = None
        elif line.startswith("- "):
            paragraph = [line[2:].strip()]
            current.groups[-1].items.append(paragraph)
        elif paragraph is not None:
            paragraph.append(line.strip())
        else:
            paragraph = [line.strip()]
            current.groups[-1].items.append(paragraph)
    for release in releases:
        release.groups = [g for g in release.groups if g.items]
        if not release.groups:
            raise ChangelogError(f"version {release.version} says nothing about what it brought")
    return releases


def _version(text, number):
    if not VERSION.match(text):
        raise ChangelogError(f"line {number}: '{text}' is not a version like 1.2.3")
    return text


def _date(text, number):
    try:
        return datetime.date.fromisoformat(text or "")
    except ValueError:
        raise ChangelogError(f"line {number}: a version needs its date as YYYY-MM-DD") from None


def _plain(words):
    """Markdown's code marks dropped: a Debian changelog is plain text."""
    return " ".join(words).replace("`", "")


def _wrapped(text, first, rest):
    return textwrap.fill(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False)


def debian_changelog(releases, package, maintainer):
    entries = []
    for release in releases:
        lines = [f"{package} ({release.version}) unstable; urgency=medium", ""]
        for group in release.groups:
            if group.title:
                lines.append(_wrapped(group.title + ":", "  * ", "    "))
                lines.extend(_wrapped(_plain(item), "    - ", "      ") for item in group.items)
            else:
                lines.extend(_wrapped(_plain(item), "  * ", "    ") for item in group.items)
        noon = datetime.datetime.combine(release.date, datetime.time(12), datetime.timezone.utc)
        lines += ["", f" -- {maintainer}  {email.utils.format_datetime(noon)}"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def main():
    parser = argparse.ArgumentParser(description="Writes CHANGELOG.md as a Debian changelog on standard output.")
    parser.add_argument("changelog")
    parser.add_argument("--version", required=True, help="the version being packaged: CHANGELOG.md's newest")
    parser.add_argument("--maintainer", required=True)
    parser.add_argument("--package", default="tessera")
    args = parser.parse_args()
    try:
        with open(args.changelog, encoding="utf-8") as f:
            releases = read_releases(f.read())
        if not releases or releases[0].version != args.version:
            newest = releases[0].version if releases else "none"
            raise ChangelogError(f"the newest version is {newest}, not {args.version}: add a section for it")
    except (OSError, ChangelogError) as error:
        print(f"changelog.py: {args.changelog}: {error}", file=sys.stderr)
        return 1
    sys.stdout.write(debian_changelog(releases, args.package, args.maintainer))
    return 0


if __name__ == "__main__":
    sys.exit(main())
