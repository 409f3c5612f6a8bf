#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with the MIME types the page needs.

  web_serve.py FOLDER [--port N] [--report FILE]

With --report, POST /report appends the request body to FILE (the browser tests' page sends
its result lines there) and POST /shot?name=NAME stores a PNG beside it.
"""
import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".json": "application/json", ".png": "image/png",
         ".pack": "application/octet-stream"}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--report")
    args = parser.parse_args(argv[1:])
    folder = os.path.abspath(args.folder)

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

        def __init__(self, *a, **kw):
            super().__init__(*a, directory=folder, **kw)

        def end_headers(self):
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def log_message(self, format, *a):
            pass

        def do_POST(self):
            url = urllib.parse.urlparse(self.path)
            if not args.report or url.path not in ("/report", "/shot"):
                self.send_error(404)
                return
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if url.path == "/report":
                with open(args.report, "ab") as f:
                    f.write(body + b"\n")
            else:
                name = urllib.parse.parse_qs(url.query).get("name", ["shot"])[0]
                safe = "".join(c for c in name if c.isalnum() or c in "-_") or "shot"
                with open(os.path.join(os.path.dirname(os.path.abspath(args.report)), safe + ".png"), "wb") as f:
                    f.write(body)
            self.send_response(204)
            self.end_headers()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
