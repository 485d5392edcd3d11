#!/usr/bin/env python3
"""A stand-in for the ČNB's web server in the tests, on 127.0.0.1 only.

    cnbserver.py DIR [--tls CERT KEY] [--silent]

Serves the files under DIR over HTTP (HTTPS with --tls); --silent accepts connections and
never answers, as a server that hangs. Prints the port it listens on as the first line of its
output, then serves until its standard input closes (the test that started it has ended) or it
is killed.
"""
import functools
import os
import http.server
import socket
import ssl
import sys
import threading


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def exit_with_parent():
    sys.stdin.read()
    os._exit(0)


def main():
    threading.Thread(target=exit_with_parent, daemon=True).start()
    args = sys.argv[1:]
    root = args[0]
    if "--silent" in args:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(16)
        print(listener.getsockname()[1], flush=True)
        held = []
        while True:
            connection, _ = listener.accept()
            held.append(connection)  # read nothing, answer nothing, close nothing
    handler = functools.partial(Quiet, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if "--tls" in args:
        i = args.index("--tls")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[i + 1], args[i + 2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
