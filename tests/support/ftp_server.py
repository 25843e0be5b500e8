# An FTP server on loopback for the FTP client's and the drive upload's tests.
# Usage: ftp_server.py ROOT MODE; MODE is "normal", "quit500" (QUIT is refused),
# "cwd550" (every change of folder is refused) or "anonymous" (anonymous users only).
# In the other modes one user, "tester" with password "s3cret", may read and write ROOT.
# Prints the port, then serves until stdin closes.
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, mode = sys.argv[1], sys.argv[2]


class Handler(FTPHandler):
    def ftp_QUIT(self, line):
        if mode == "quit500":
            self.respond("500 Not now.")
            return
        return FTPHandler.ftp_QUIT(self, line)

    def ftp_CWD(self, path):
        if mode == "cwd550":
            self.respond("550 No such folder.")
            return
        return FTPHandler.ftp_CWD(self, path)


# A refused logon is answered at once (the default pause is seconds).
Handler.auth_failed_timeout = 0.05
auth = DummyAuthorizer()
if mode == "anonymous":
    auth.add_anonymous(root, perm="elradfmwMT")
else:
    auth.add_user("tester", "s3cret", root, perm="elradfmwMT")
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server.serve_forever(handle_exit=False)
