"""A local HTTP peer for the HTTP tests.

Usage: http_peer.py RECORD_DIR [PATTERN=ACTION ...]

Listens on 127.0.0.1 on a free port and prints the port on the first line of stdout. Every
request is written byte for byte to RECORD_DIR/NNNN.req (numbered in arrival order) before it
is answered. The first rule whose PATTERN occurs in the request line picks the answer:

  status:N      status N, empty body
  body:TEXT     status 200 with TEXT (backslash escapes such as \\r\\n allowed)
  big:N         status 200 with N bytes of "x", sent in chunks
  binary:N      status 200 with N bytes of every byte value
  hang          never answers (holds the connection until the client closes it)

Without a matching rule the answer is status 200 with an empty body.
"""

import codecs
import os
import socketserver
import sys
import threading

from peer_exit import exit_with_parent

exit_with_parent()
record_dir = sys.argv[1]
rules = [arg.split("=", 1) for arg in sys.argv[2:]]
counter = [0]
counter_lock = threading.Lock()


def record(data):
    with counter_lock:
        counter[0] += 1
        n = counter[0]
    path = os.path.join(record_dir, "%04d.req" % n)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def read_request(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def send_body(sock, status, size, fill):
    sock.sendall(b"HTTP/1.1 %d Peer\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                 % (status, size))
    while size > 0:
        part = fill[:min(size, len(fill))]
        sock.sendall(part)
        size -= len(part)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        try:
            data = read_request(sock)
            if not data:
                return
            record(data)
            line = data.split(b"\r\n", 1)[0].decode("latin-1")
            head = line.startswith("HEAD ")
            action = next((a for p, a in rules if p in line), "status:200")
            kind, _, arg = action.partition(":")
            if kind == "hang":
                while sock.recv(65536):
                    pass
                return
            if kind == "status":
                send_body(sock, int(arg), 0, b"")
            elif kind == "body":
                text = codecs.decode(arg, "unicode_escape").encode("latin-1")
                sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                             % len(text) + (b"" if head else text))
            elif kind == "big":
                send_body(sock, 200, 0 if head else int(arg), b"x" * 65536)
            elif kind == "binary":
                send_body(sock, 200, 0 if head else int(arg), bytes(range(256)) * 256)
        except OSError:
            pass  # the client went away, as it may


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
