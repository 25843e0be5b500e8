#!/usr/bin/python3
"""A companion program for the link tests, written from the companion's side.

serve: listens on --listen; for each connection reads one frame (three little-endian
32-bit words) and, by --mode: "ack" answers one byte; "own-first" first connects to
--vadoz, sends its own frame (--message, --wparam, 0) and waits for that answer, then
answers ours; "hang" never answers; "close" closes without answering. Prints "ready" once
listening, then one line per event.

send: connects to --vadoz and sends each --frames item (hex bytes); after a 12-byte item
it waits for the one-byte answer ("ack"), and the item "EOF" ends its sending half, after
which it waits for the other side to close ("closed"). Then it waits for its standard
input to close, so the test sees it running until it has looked at the output.
"""
import argparse
import socket
import struct
import sys


def say(*words):
    print(" ".join(str(w) for w in words), flush=True)


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            return data
        data += part
    return data


def serve(args):
    srv = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    srv.bind(args.listen)
    srv.listen(4)
    say("ready")
    hung = []
    while True:
        conn, _ = srv.accept()
        data = recv_exact(conn, 12)
        if len(data) < 12:
            say("short", len(data))
            conn.close()
            continue
        msg, wparam, lparam = struct.unpack("<III", data)
        say("got", msg, wparam, lparam)
        if args.mode == "ack":
            conn.sendall(b"\x06")
            say("acked")
            conn.close()
        elif args.mode == "own-first":
            own = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            own.connect(args.vadoz)
            own.sendall(struct.pack("<III", args.message, args.wparam, 0))
            say("own sent")
            answer = own.recv(1)
            say("own acked" if answer else "own not acked")
            own.close()
            conn.sendall(b"\x06")
            say("acked")
            conn.close()
        elif args.mode == "hang":
            hung.append(conn)
            say("hanging")
        else:
            conn.close()
            say("closed")


def send(args):
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.connect(args.vadoz)
    for item in args.frames:
        if item == "EOF":
            conn.shutdown(socket.SHUT_WR)
            rest = conn.recv(16)
            say("closed" if not rest else "answer after end " + rest.hex())
            break
        data = bytes.fromhex(item)
        conn.sendall(data)
        if len(data) == 12:
            answer = conn.recv(1)
            say("ack " + answer.hex() if answer else "closed")
    say("done")
    sys.stdin.read()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=["serve", "send"])
    p.add_argument("--listen")
    p.add_argument("--vadoz")
    p.add_argument("--mode", default="ack")
    p.add_argument("--message", type=int, default=0)
    p.add_argument("--wparam", type=int, default=7)
    p.add_argument("--frames", nargs="*", default=[])
    args = p.parse_args()
    serve(args) if args.what == "serve" else send(args)


if __name__ == "__main__":
    main()
