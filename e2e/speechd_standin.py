#!/usr/bin/env python3
"""A stand-in for the speech service (speech-dispatcher) on a private Unix
socket, for the desktop's tests: it answers the client library's SSIP, a
line protocol, as the service would, speaks nothing, and writes one line
per event into its log, in order:

    speak TEXT       a text handed over (SPEAK)
    cancel           what was being said cancelled (CANCEL)
    language LANG    the language set
    voices           the voices asked for

    speechd_standin.py SOCKET LOG [--no-german]

With --no-german it offers an English voice only.  It serves until it is
killed; the client finds it by SPEECHD_ADDRESS=unix_socket:SOCKET.
"""

import os
import socket
import sys
import threading


def reply(conn, code, *lines):
    """A reply of SSIP: continuation lines CODE-..., the last CODE ...."""
    out = "".join("%d-%s\r\n" % (code, line) for line in lines[:-1]) + "%d %s\r\n" % (code, lines[-1])
    conn.sendall(out.encode("utf-8"))


class Client:
    def __init__(self, conn, log, german):
        self.conn = conn
        self.log = log
        self.german = german
        self.buffer = b""
        self.message = 0

    def lines(self):
        while True:
            while b"\r\n" not in self.buffer:
                data = self.conn.recv(4096)
                if not data:
                    return
                self.buffer += data
            line, self.buffer = self.buffer.split(b"\r\n", 1)
            yield line.decode("utf-8", "replace")

    def note(self, text):
        self.log.write(text + "\n")
        self.log.flush()

    def serve(self):
        lines = self.lines()
        for line in lines:
            words = line.split()
            command = [w.upper() for w in words[:3]]
            if command[:1] == ["SPEAK"]:
                reply(self.conn, 230, "OK RECEIVING DATA")
                text = []
                for data in lines:
                    if data == ".":
                        break
                    text.append(data[1:] if data.startswith("..") else data)
                self.message += 1
                self.note("speak " + " ".join(text))
                reply(self.conn, 225, str(self.message), "OK MESSAGE QUEUED")
            elif command[:1] == ["CANCEL"]:
                self.note("cancel")
                reply(self.conn, 210, "OK CANCELED")
            elif command[:3] == ["SET", "SELF", "LANGUAGE"]:
                self.note("language " + words[3])
                reply(self.conn, 201, "OK LANGUAGE SET")
            elif command[:2] == ["LIST", "SYNTHESIS_VOICES"]:
                self.note("voices")
                voices = ["en-gb\ten-GB\tnone"] + (["de\tde\tnone"] if self.german else [])
                reply(self.conn, 249, *(voices + ["OK VOICE LIST SENT"]))
            elif command[:1] == ["QUIT"]:
                reply(self.conn, 231, "HAPPY HACKING")
                return
            elif command[:2] == ["HISTORY", "GET"]:
                reply(self.conn, 245, "1", "OK CLIENT ID SENT")
            else:
                reply(self.conn, 200, "OK")


def main():
    path, log_path = sys.argv[1], sys.argv[2]
    german = "--no-german" not in sys.argv[3:]
    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(4)
    log = open(log_path, "a", encoding="utf-8")
    while True:
        conn, _ = server.accept()
        client = Client(conn, log, german)
        threading.Thread(target=client.serve, daemon=True).start()


if __name__ == "__main__":
    main()
