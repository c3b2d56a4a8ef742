#!/usr/bin/env python3
"""Checks the compiled help file as a user's viewer reads it: lists and unpacks Tavrin.chm
(libchm's enum_chmLib and extract_chmLib), then checks that the topics the programs open are
in it, that every page the contents and the index name is in it, that every link and picture
of every page resolves to a file of the help file (or an anchor of that page), that every
picture a page names is a picture of a window in the file and every picture in the file is
shown, that each page that describes a window shows the pictures of it, and that the
window the viewer opens carries the product's title.

  check_chm.py path/to/Tavrin.chm
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

# Opened by the settings program: its Help menu and F1 show the contents topic, the import
# preview's Help button its own page.
TOPICS_OPENED = ["ManagingKeyboardShortcuts.html", "ImportExport.html"]
TITLE = "Tavrin Help"
# The pages that describe windows, and the pictures of them each must show: the main window
# in its views, each kind of wizard page, the Keys page's three states, the property sheet,
# the Change Icon dialog, the tray menu, and a settings page of every group of actions.
PICTURES_SHOWN = {
    "GettingStarted.html": ["main-details"],
    "ManagingKeyboardShortcuts.html": ["main-details", "main-largeicons", "main-smallicons", "main-list"],
    "Wizard.html": ["wizard-action", "wizard-settings", "keys-usable", "wizard-name"],
    "KeysPage.html": ["keys-usable", "keys-notrecommended", "keys-inuse"],
    "PropertySheet.html": ["sheet"],
    "ChangeIcon.html": ["changeicon"],
    "TrayIcon.html": ["tray-menu"],
    "ActionsWindowsShell.html": ["page-startprogram"],
    "ActionsInternet.html": ["page-openurl"],
    "ActionsText.html": ["page-pastetext"],
    "ActionsWindowControl.html": ["page-dock"],
    "ActionsDisplay.html": ["page-videomode"],
    "ActionsMultimedia.html": ["page-volume"],
    "ActionsSystem.html": ["page-shutdown"],
}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    """Width and height of a PNG file, or None when it is none."""
    with open(path, "rb") as fh:
        head = fh.read(24)
    if len(head) < 24 or head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.anchors, self.locals, self.images = [], set(), [], []
        self.title = None
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for key in ("href", "src"):
            if key in a and a[key] is not None:
                self.links.append(a[key])
        if tag == "img" and a.get("src"):
            self.images.append(a["src"])
        if "name" in a and tag == "a":
            self.anchors.add(a["name"])
        if "id" in a:
            self.anchors.add(a["id"])
        if tag == "param" and (a.get("name") or "").lower() == "local":
            self.locals.append(a.get("value") or "")
        if tag == "title":
            self._in_title = True

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title = (self.title or "") + data


def main():
    chm = sys.argv[1]
    problems = []
    listing = subprocess.run(["enum_chmLib", chm], capture_output=True, text=True, check=True).stdout
    names = {line.split()[-1].lstrip("/") for line in listing.splitlines() if "normal file" in line}
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["extract_chmLib", chm, out], capture_output=True, check=True)
        files = {os.path.relpath(os.path.join(d, f), out).replace(os.sep, "/")
                 for d, _, fs in os.walk(out) for f in fs}
        lower = {f.lower(): f for f in files}
        for topic in TOPICS_OPENED:
            if topic not in names:
                problems.append("topic %s is not in the help file" % topic)
        pages = sorted(f for f in files if f.lower().endswith((".html", ".htm", ".hhc", ".hhk")))
        shown = set()
        if len(pages) < 10:
            problems.append("only %d pages" % len(pages))
        for page in pages:
            parser = Links()
            with open(os.path.join(out, page), encoding="cp1252") as fh:
                parser.feed(fh.read())
            if page.endswith((".html", ".htm")) and not (parser.title or "").strip():
                problems.append("%s: no title" % page)
            for target in parser.links + parser.locals:
                url = urllib.parse.urlsplit(target)
                if url.scheme in ("http", "https", "mailto"):
                    continue
                if url.scheme:
                    problems.append("%s: link %s leaves the help file" % (page, target))
                    continue
                path = urllib.parse.unquote(url.path)
                if path:
                    resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)).replace(os.sep, "/")
                    # The viewer finds names without regard to case, as Windows does.
                    if resolved.lower() not in lower:
                        problems.append("%s: link %s leads nowhere" % (page, target))
                        continue
                if url.fragment and not path and url.fragment not in parser.anchors:
                    problems.append("%s: anchor %s is not on the page" % (page, target))
            # Pictures: each one a page shows is a real picture of a window.
            for image in parser.images:
                path = os.path.normpath(os.path.join(os.path.dirname(page), urllib.parse.unquote(image))).replace(os.sep, "/")
                shown.add(path.lower())
                if path.lower() not in lower:
                    continue  # reported above as a link that leads nowhere
                size = png_size(os.path.join(out, lower[path.lower()]))
                if size is None:
                    problems.append("%s: picture %s is not a PNG picture" % (page, image))
                elif size[0] < 100 or size[1] < 50:
                    problems.append("%s: picture %s is only %dx%d" % (page, image, size[0], size[1]))
            for name in PICTURES_SHOWN.get(page, []):
                if "pictures/%s.png" % name not in [i.lower() for i in parser.images]:
                    problems.append("%s: does not show the picture %s" % (page, name))
        for page in PICTURES_SHOWN:
            if page not in files:
                problems.append("page %s, which should show pictures, is not in the help file" % page)
        for f in sorted(files):
            if f.lower().endswith(".png") and f.lower() not in shown:
                problems.append("picture %s is shown by no page" % f)
        with open(os.path.join(out, "#WINDOWS"), "rb") as fh:
            windows = fh.read()
        with open(os.path.join(out, "#STRINGS"), "rb") as fh:
            strings = fh.read()
        if TITLE.encode() not in strings:
            problems.append("the viewer's window title %r is not in the help file" % TITLE)
        if len(windows) < 8:
            problems.append("the help file defines no window")
    for p in problems:
        print("problem:", p)
    pictures = sum(1 for f in files if f.lower().endswith(".png"))
    print("%s: %d pages, %d pictures, %d problems" % (chm, len(pages), pictures, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
