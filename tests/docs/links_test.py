#!/usr/bin/python3
"""Every relative link in the README and in docs/ leads somewhere: the file it
names exists in the tree, and a #fragment names a heading of the Markdown file
it points to, as GitHub makes anchors of headings. Links to other sites are
left alone, and so is what code blocks and code spans show.

  links_test.py SOURCE-DIR    checks README.md and docs/**/*.md
  links_test.py --self-check  checks that broken links are found, on a table of cases
"""
import os
import re
import sys
import tempfile
import urllib.parse

FENCE = re.compile(r"^ {0,3}(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target) and ![alt](target), the target maybe in <>, maybe with a title.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]+)(?:\s+[\"'(][^)]*)?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML = re.compile(r"<(?:a|img)\s[^>]*?(?:href|src)\s*=\s*\"([^\"]*)\"", re.IGNORECASE)
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")


def prose_lines(text):
    """The lines outside fenced code blocks, with code spans blanked."""
    fenced = None
    for number, line in enumerate(text.splitlines(), 1):
        fence = FENCE.match(line)
        if fence:
            if fenced is None:
                fenced = fence.group(1)
            elif fence.group(1) == fenced:
                fenced = None
            continue
        if fenced is None:
            yield number, CODE_SPAN.sub("", line)


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    seen = {}
    with open(path, encoding="utf-8") as file:
        for _, line in prose_lines(file.read()):
            heading = HEADING.match(line)
            if not heading:
                continue
            text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1))
            slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            yield slug if count == 0 else f"{slug}-{count}"


def broken_links(markdown, top):
    """(line, target, why) for each relative link of one file that leads nowhere."""
    with open(markdown, encoding="utf-8") as file:
        text = file.read()
    for number, line in prose_lines(text):
        targets = [m.group(1) for m in INLINE.finditer(line)]
        targets += [m.group(1) for m in REFERENCE.finditer(line)]
        targets += [m.group(1) for m in HTML.finditer(line)]
        for target in targets:
            target = target.strip("<>")
            if not target or SCHEME.match(target):
                continue
            path, _, fragment = target.partition("#")
            path, fragment = urllib.parse.unquote(path), urllib.parse.unquote(fragment)
            resolved = os.path.normpath(os.path.join(os.path.dirname(markdown), path)) if path else markdown
            if os.path.relpath(resolved, top).startswith(".."):
                yield number, target, "outside the source tree"
            elif not os.path.exists(resolved):
                yield number, target, "no such file"
            elif fragment and resolved.endswith(".md") and fragment not in set(anchors(resolved)):
                yield number, target, "no such heading"


def check_tree(top):
    files = [os.path.join(top, "README.md")]
    for folder, _, names in os.walk(os.path.join(top, "docs")):
        files += [os.path.join(folder, name) for name in sorted(names) if name.endswith(".md")]
    failures = 0
    for markdown in files:
        if not os.path.exists(markdown):
            print(f"FAIL: no {os.path.relpath(markdown, top)}")
            failures += 1
            continue
        broken = list(broken_links(markdown, top))
        for number, target, why in broken:
            print(f"FAIL: {os.path.relpath(markdown, top)}:{number}: {target}: {why}")
        failures += len(broken)
        if not broken:
            print(f"ok: {os.path.relpath(markdown, top)}: every relative link leads somewhere")
    return failures


# (Markdown line, whether the checker must report it as broken)
SELF_CHECK_CASES = [
    ("[a file](other.md)", False),
    ("[a missing file](missing.md)", True),
    ("![a picture](picture.png)", False),
    ("![a missing picture](missing.png)", True),
    ("[a heading](other.md#tiempo-y-región)", False),
    ("[a second heading of the same name](other.md#tiempo-y-región-1)", False),
    ("[a missing heading](other.md#no-such-heading)", True),
    ("[a heading, percent-encoded](other.md#tiempo-y-regi%C3%B3n)", False),
    ("[a heading here](#qué-muestra)", False),
    ("[a missing heading here](#nada)", True),
    ("[a title](other.md \"Other\")", False),
    ("[a folder](sub)", False),
    ("[a file with a space](with%20space.md)", False),
    ("[the parent](../README.md)", False),
    ("[out of the tree](../../elsewhere.md)", True),
    ("[another site](https://example.org/missing.md)", False),
    ("[mail](mailto:someone@example.org)", False),
    ("`[in a code span](missing.md)`", False),
    ("[reference]: missing-reference.md", True),
    ('<img src="missing.svg" alt="">', True),
]


def self_check():
    failures = 0
    with tempfile.TemporaryDirectory() as top:
        docs = os.path.join(top, "docs")
        os.makedirs(os.path.join(docs, "sub"))
        with open(os.path.join(top, "README.md"), "w", encoding="utf-8") as file:
            file.write("# Top\n")
        for name, text in [("other.md", "# Tiempo y región\n\n## Tiempo y región\n"),
                           ("picture.png", ""), ("with space.md", "")]:
            with open(os.path.join(docs, name), "w", encoding="utf-8") as file:
                file.write(text)
        for line, expected in SELF_CHECK_CASES:
            case = os.path.join(docs, "case.md")
            with open(case, "w", encoding="utf-8") as file:
                file.write(f"## Qué muestra\n\n```\n[in a code block](missing.md)\n```\n\n{line}\n")
            found = bool(list(broken_links(case, top)))
            ok = found == expected
            print(f"{'ok' if ok else 'FAIL'}: {line}: {'reported' if found else 'not reported'}")
            failures += not ok
    return failures


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-check"]:
        sys.exit(1 if self_check() else 0)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(1 if check_tree(sys.argv[1]) else 0)
