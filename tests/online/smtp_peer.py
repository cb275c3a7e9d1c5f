#!/usr/bin/python3
"""A local mail server for the mail tests.

Serves SMTP on 127.0.0.1 at a free port and prints the port on its first line. By default it
offers STARTTLS with the given certificate, requires it, and requires a login over TLS.
Every message it accepts is appended to the record file as one JSON line: the envelope, the
raw text, the header lines and the body decoded by Python's own mail parser.

  smtp_peer.py RECORD CERT KEY USER PASSWORD [--no-starttls] [--delay SECONDS] [--silent]
"""

import asyncio
import email
import email.policy
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from peer_exit import exit_with_parent


class Recorder:
    def __init__(self, path, delay):
        self.path = path
        self.delay = delay

    async def handle_DATA(self, server, session, envelope):
        if self.delay:
            await asyncio.sleep(self.delay)
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.compat32)
        payload = msg.get_payload(decode=True)
        entry = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "raw": raw.decode("utf-8", "replace"),
            "headers": [[k, v] for k, v in msg.items()],
            "body": payload.decode(msg.get_content_charset() or "ascii", "replace")
            if payload is not None else None,
        }
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")
        return "250 OK"


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword)
                and auth_data.login == user.encode()
                and auth_data.password == password.encode()):
            return AuthResult(success=True)
        # handled=False lets the server answer 535 itself; anything else leaves the client
        # waiting.
        return AuthResult(success=False, handled=False)
    return check


async def silent(reader, writer):
    print("connected", flush=True)
    await asyncio.sleep(3600)


def main():
    args = sys.argv[1:]
    record, cert, key, user, password = args[:5]
    starttls = "--no-starttls" not in args
    delay = float(args[args.index("--delay") + 1]) if "--delay" in args else 0.0
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    if "--silent" in args:
        server = loop.run_until_complete(asyncio.start_server(silent, "127.0.0.1", 0))
    else:
        ctx = None
        if starttls:
            ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            ctx.load_cert_chain(cert, key)
        handler = Recorder(record, delay)

        def factory():
            return SMTP(handler, hostname="localhost", tls_context=ctx,
                        require_starttls=starttls, authenticator=authenticator(user, password),
                        auth_required=True, auth_require_tls=starttls)

        server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    exit_with_parent()
    main()
