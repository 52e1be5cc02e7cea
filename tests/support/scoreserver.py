#!/usr/bin/env python3
"""A score server for the tests, on 127.0.0.1 only.

It answers GET /quillscores.php?package=... : the package is URL-safe base 64
of a scrambled container (base-255 payload, "%08X" check, "QMTXT1++"), whose
text, unscrambled with the request key, is a query such as
"cmd=register&mail=...&name=...&salt=...". It knows register, xml and add
(or answers every command with the bytes of --reply).
Other paths are files of --serve. The reply can be spoilt on purpose
(--mode). Every request is recorded, before it is answered, as one JSON
line in --log.

The port is chosen by the system and written as the first line on standard
output. The server ends when its standard input closes (the test that
started it has gone) or when it is killed.
"""

import argparse
import base64
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

TRAILER = b"QMTXT1++"
MODES = ("normal", "slow", "hang", "trickle", "404", "chunked", "oversized",
         "malformed", "badhttp", "keepopen", "empty")


def from_base255(data):
    """FF FD stands for 00, FF FE for FF; a lone FF at the end stays."""
    out = bytearray()
    i = 0
    while i < len(data):
        b = data[i]
        if b == 0xFF and i + 1 < len(data):
            nxt = data[i + 1]
            if nxt == 0xFD:
                out.append(0x00)
            elif nxt == 0xFE:
                out.append(0xFF)
            else:
                raise ValueError("bad escape in payload")
            i += 2
        else:
            out.append(b)
            i += 1
    return bytes(out)


def unscramble(data, key):
    """Walks from the last byte to the first; each plain byte is the stored
    byte xor the stored byte after it (the length's low byte past the end),
    the next key byte and the length's low byte. The key is taken from its
    first byte onward, over and over."""
    key = key.encode("latin-1") or b"\0"
    low = len(data) & 0xFF
    out = bytearray(len(data))
    after = low
    k = 0
    for i in range(len(data) - 1, -1, -1):
        stored = data[i]
        out[i] = after ^ key[k] ^ low ^ stored
        after = stored
        k = (k + 1) % len(key)
    return bytes(out)


def decode_package(package, key):
    """The command's text, or a ValueError saying why not."""
    raw = base64.urlsafe_b64decode(package.encode("ascii"))
    if len(raw) < 16 or not raw.endswith(TRAILER):
        raise ValueError("no scrambled container")
    check = int(raw[-16:-8].decode("ascii"), 16)
    payload = from_base255(raw[:-16])
    if (sum(payload) * len(payload)) & 0xFFFFFFFF != check:
        raise ValueError("check value does not match")
    text = unscramble(payload, key)
    # Commands are printable text; anything else was scrambled under
    # another key.
    if any(b < 0x20 or b > 0x7E for b in text):
        raise ValueError("not scrambled under the request key")
    return text.decode("ascii")


def attr(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;")
            .replace("<", "&lt;").replace(">", "&gt;"))


class Scores:
    def __init__(self, seeds, refuse_login):
        self.lock = threading.Lock()
        self.players = {}
        self.tables = {}
        self.refuse_login = refuse_login
        for seed in seeds:
            table, name, score = seed.split(":")
            self.tables.setdefault(table, []).append(("", name, int(score)))

    def answer(self, command):
        cmd = command.get("cmd", "")
        mail = command.get("mail", "")
        with self.lock:
            if cmd == "register":
                if self.refuse_login:
                    return self.reply(0, "Login refused")
                if not mail:
                    return self.reply(0, "A mail identity is needed")
                self.players[mail] = command.get("name", "")
                return self.reply(1, "Welcome, " + self.players[mail])
            if cmd == "add":
                table = command.get("leaderboard", "")
                try:
                    score = int(command.get("score", ""))
                except ValueError:
                    return self.reply(0, "Bad score")
                name = self.players.get(mail, "")
                self.tables.setdefault(table, []).append((mail, name, score))
                return self.reply(1, "")
            if cmd == "xml":
                table = command.get("leaderboard", "")
                start = max(1, int(command.get("start", "1") or 1))
                count = max(0, int(command.get("count", "25") or 25))
                rows = sorted(self.tables.get(table, []), key=lambda r: -r[2])
                body = ['<code value="1"/>']
                for rank, (owner, name, score) in enumerate(rows, 1):
                    if rank < start or rank >= start + count:
                        continue
                    own = "<own_score/>" if mail and owner == mail else ""
                    body.append('<online_entry value="%s"><rank value="%d"/><score value="%d"/>'
                                '<name value="%s"/>%s</online_entry>'
                                % (attr(table), rank, score, attr(name), own))
                # Rank 0 closes the list.
                body.append('<online_entry value="%s"><rank value="0"/></online_entry>' % attr(table))
                return "<reply>" + "".join(body) + "</reply>"
            return self.reply(0, "Unknown command")

    @staticmethod
    def reply(code, message):
        return '<reply><code value="%d"/><message value="%s"/></reply>' % (code, attr(message))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        server = self.server
        target = urllib.parse.urlsplit(self.path)
        record = {"target": self.path, "path": target.path,
                  "host": self.headers.get("Host", ""), "text": None,
                  "command": None, "error": None}
        status, body = 404, b"not here"
        if target.path == "/quillscores.php":
            query = urllib.parse.parse_qs(target.query, keep_blank_values=True)
            try:
                packages = query.get("package", [])
                if len(packages) != 1:
                    raise ValueError("one package wanted")
                text = decode_package(packages[0], server.key)
                record["text"] = text
                command = {k: v[0] for k, v in
                           urllib.parse.parse_qs(text, keep_blank_values=True).items()}
                record["command"] = command
                if server.reply is not None:
                    status, body = 200, server.reply
                else:
                    status, body = 200, server.scores.answer(command).encode("utf-8")
            except (ValueError, UnicodeError) as error:
                record["error"] = str(error)
                status, body = 400, b"bad package"
        elif server.serve:
            name = os.path.basename(target.path)
            path = os.path.join(server.serve, name)
            if name and os.path.isfile(path):
                with open(path, "rb") as f:
                    status, body = 200, f.read()
        server.record(record)
        self.answer(status, body)

    def send_head(self, status, headers):
        reason = {200: "OK", 400: "Bad Request", 404: "Not Found"}.get(status, "Other")
        lines = ["HTTP/1.1 %d %s" % (status, reason)] + headers + ["", ""]
        self.wfile.write("\r\n".join(lines).encode("ascii"))

    def answer(self, status, body):
        mode = self.server.mode
        self.close_connection = True
        if mode == "hang":
            time.sleep(3600)
            return
        if mode == "slow":
            time.sleep(self.server.delay)
        if mode == "404":
            status, body = 404, b"not here"
        if mode == "badhttp":
            self.wfile.write(b"this is no reply at all\r\n\r\n" + body)
            return
        if mode == "malformed" and status == 200:
            body = b"<reply><code value=\"1\"><message"
        if mode == "empty" and status == 200:
            body = b""
        if mode == "chunked":
            self.send_head(status, ["Content-Type: text/xml", "Transfer-Encoding: chunked",
                                    "Connection: close"])
            # Sizes of 26 and more show a size line read as decimal.
            step = 26
            for at in range(0, len(body), step):
                piece = body[at:at + step]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            return
        if mode == "oversized":
            body = b"<" + b"x" * self.server.size
        if mode == "trickle":
            # A reply that never ends: the header, then a byte now and then.
            self.send_head(status, ["Content-Type: text/xml", "Connection: close"])
            while True:
                self.wfile.write(b" ")
                self.wfile.flush()
                time.sleep(0.05)
        headers = ["Content-Type: text/xml", "Content-Length: %d" % len(body)]
        if mode != "keepopen":
            headers.append("Connection: close")
        self.send_head(status, headers)
        self.wfile.write(body)
        self.wfile.flush()
        if mode == "keepopen":
            time.sleep(3600)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, args):
        super().__init__(("127.0.0.1", 0), Handler)
        self.key = args.key
        self.mode = args.mode
        self.delay = args.delay
        self.size = args.size
        self.serve = args.serve
        self.reply = None
        if args.reply:
            with open(args.reply, "rb") as f:
                self.reply = f.read()
        self.scores = Scores(args.seed, args.refuse_login)
        self.log = open(args.log, "a", encoding="utf-8") if args.log else None
        self.log_lock = threading.Lock()

    def record(self, entry):
        if self.log is None:
            return
        with self.log_lock:
            self.log.write(json.dumps(entry) + "\n")
            self.log.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--key", required=True, help="the request key")
    parser.add_argument("--mode", default="normal", choices=MODES)
    parser.add_argument("--delay", type=float, default=1.0, help="seconds before a slow answer")
    parser.add_argument("--size", type=int, default=8 << 20, help="body bytes of an oversized answer")
    parser.add_argument("--serve", help="a folder whose files are served by name")
    parser.add_argument("--seed", action="append", default=[], help="table:name:score")
    parser.add_argument("--refuse-login", action="store_true", help="register answers code 0")
    parser.add_argument("--reply", help="a file whose bytes answer every command")
    parser.add_argument("--log", help="a file that gets one JSON line per request")
    args = parser.parse_args()

    server = Server(args)
    print(server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
