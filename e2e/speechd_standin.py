#!/usr/bin/env python3
"""A stand-in for the speech service (speech-dispatcher) on a private Unix
socket, for the desktop's tests: it answers the client library's SSIP, a
line protocol, as the service would, speaks nothing, and writes one line
per event into its log, in order:

    speak TEXT       a text handed over (SPEAK)
    cancel           what was being said cancelled (CANCEL)
    language LANG    the language set
    voices           the voices asked for

A client that asks for events (a browser's speech synthesis does) hears
each text begin as it is handed over and end a moment later, or hears it
cancelled.

    speechd_standin.py SOCKET LOG [--no-german | --mute]

With --no-german it offers an English voice only; with --mute it takes the
connection and answers nothing, as a service that hangs.  It serves until it is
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
        self.events = False
        self.sending = threading.Lock()
        self.unfinished = set()

    def send(self, code, *lines):
        with self.sending:
            reply(self.conn, code, *lines)

    def spoken(self, message):
        """A text ends a moment after it began, as if it were short."""
        with self.sending:
            if message not in self.unfinished:
                return
            self.unfinished.discard(message)
        if self.events:
            self.send(702, str(message), "1", "END")

    def cancel(self):
        """What is waiting or being said ends, cancelled, as it says."""
        with self.sending:
            cancelled, self.unfinished = sorted(self.unfinished), set()
        if self.events:
            for message in cancelled:
                self.send(703, str(message), "1", "CANCELED")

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
        if "--mute" in sys.argv[3:]:
            for line in self.lines():
                self.note("unanswered " + line)
            return
        lines = self.lines()
        for line in lines:
            words = line.split()
            command = [w.upper() for w in words[:3]]
            if command[:1] == ["SPEAK"]:
                self.send(230, "OK RECEIVING DATA")
                text = []
                for data in lines:
                    if data == ".":
                        break
                    text.append(data[1:] if data.startswith("..") else data)
                self.message += 1
                self.note("speak " + " ".join(text))
                with self.sending:
                    self.unfinished.add(self.message)
                self.send(225, str(self.message), "OK MESSAGE QUEUED")
                if self.events:
                    self.send(701, str(self.message), "1", "BEGIN")
                threading.Timer(0.05, self.spoken, (self.message,)).start()
            elif command[:1] == ["CANCEL"]:
                self.note("cancel")
                self.send(210, "OK CANCELED")
                self.cancel()
            elif command[:3] == ["SET", "SELF", "NOTIFICATION"]:
                self.events = self.events or words[-1].lower() == "on"
                self.send(220, "OK NOTIFICATION SET")
            elif command[:3] == ["SET", "SELF", "LANGUAGE"]:
                self.note("language " + words[3])
                self.send(201, "OK LANGUAGE SET")
            elif command[:2] == ["LIST", "SYNTHESIS_VOICES"]:
                self.note("voices")
                voices = ["en-gb\ten-GB\tnone"] + (["de\tde\tnone"] if self.german else [])
                self.send(249, *(voices + ["OK VOICE LIST SENT"]))
            elif command[:1] == ["QUIT"]:
                self.send(231, "HAPPY HACKING")
                return
            elif command[:2] == ["HISTORY", "GET"]:
                self.send(245, "1", "OK CLIENT ID SENT")
            else:
                self.send(200, "OK")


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
