#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the self-contained web page: page/orifice.html with the style, the
scripts and the WebAssembly module (gzip-compressed, base64) inlined, and a Content-Security-
Policy that allows only what is inlined (by hash) and forbids every request.

    make_page.py --module orifice_web.wasm --site URL --site-panel TEXT
                 --slogan-panel TEXT --out orifice.html
"""

import argparse
import base64
import gzip
import hashlib
import html
import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "page"


PAGE_SCRIPTS = ["page_module.js", "page_tabs.js", "page_fields.js", "page_calculate.js", "page_sheets.js",
                "page_batch.js", "page_riser.js", "page.js"]


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--site-panel", required=True)
    parser.add_argument("--slogan-panel", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    style = (HERE / "orifice.css").read_text(encoding="utf-8")
    core = (HERE / "core.js").read_text(encoding="utf-8")
    # The page's parts, each a file of classes, then page.js, which puts them
    # together: one script.
    script = "\n".join((HERE / name).read_text(encoding="utf-8") for name in PAGE_SCRIPTS)
    # Begins making the module before the page's script runs (page_start.js).
    start = (HERE / "page_start.js").read_text(encoding="utf-8")
    worker = (HERE / "batch_worker.js").read_text(encoding="utf-8")
    # The module gzip-compressed (core.js inflates it with the browser's
    # DecompressionStream): a third of its size. No time stamp, so that the
    # same module gives the same page.
    module_bytes = gzip.compress(pathlib.Path(args.module).read_bytes(), compresslevel=9, mtime=0)
    module = base64.b64encode(module_bytes).decode("ascii")
    for name, text in (("the core script", core), ("the start script", start), ("the page script", script),
                       ("the worker script", worker)):
        if "</script" in text.lower():
            raise SystemExit(f"make_page.py: {name} holds '</script'")

    # Nothing may be fetched: no default source, scripts and style only as
    # inlined here (by their hashes), WebAssembly compiled from the inlined
    # bytes, the batch worker only from a blob: URL the page makes itself.
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {csp_hash(core)} {csp_hash(start)} {csp_hash(script)} 'wasm-unsafe-eval'",
        f"style-src {csp_hash(style)}",
        "worker-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = (HERE / "orifice.html").read_text(encoding="utf-8")
    replacements = {
        "@POLICY@": html.escape(policy, quote=True),
        "@SITE_ADDRESS@": html.escape(args.site, quote=True),
        "@SITE_PANEL@": html.escape(args.site_panel),
        "@SLOGAN_PANEL@": html.escape(args.slogan_panel),
        "@STYLE@": style,
        "@MODULE@": module,
        "@CORE@": core,
        "@START@": start,
        "@WORKER@": worker,
        "@SCRIPT@": script,
    }
    for key, value in replacements.items():
        if page.count(key) != 1:
            raise SystemExit(f"make_page.py: {key} must stand once in page/orifice.html")
    # One pass, so that no inlined text is searched for placeholders.
    parts = [page]
    for key, value in replacements.items():
        parts = [piece for part in parts for piece in _split_keep(part, key, value)]
    pathlib.Path(args.out).write_text("".join(parts), encoding="utf-8")


def _split_keep(part, key, value):
    if isinstance(part, _Inlined):
        return [part]
    pieces = part.split(key)
    out = [pieces[0]]
    for piece in pieces[1:]:
        out += [_Inlined(value), piece]
    return out


class _Inlined(str):
    """A text already put in place: never searched again."""


if __name__ == "__main__":
    main()
