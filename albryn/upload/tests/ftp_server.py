"""A pyftpdlib server on 127.0.0.1 for the upload tests.

Prints the port it listens on as its first line, then serves until killed. Every command it
receives is appended to --log (one line each, the password masked).
"""
import argparse
import socket
import struct
import sys

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def cut(data, how):
    """Breaks off a transfer as a failing network or server would."""
    control = data.cmd_channel
    if how == "stall":
        data.modify_ioloop_events(0)
        return
    if how == "abort":  # the server gives up the transfer and says so, keeping the control
        data._resp = ("426 Connection closed; transfer aborted.", lambda *args, **named: None)
        data.close()
        return
    if how == "reset":
        for channel in (data, control):
            channel.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    control.close()  # closes the data connection with it


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--log", default="")
    parser.add_argument("--syst", default="", help="the SYST answer instead of UNIX")
    parser.add_argument("--no-epsv", action="store_true", help="refuse EPSV")
    parser.add_argument("--masquerade", default="", help="the address PASV names")
    parser.add_argument("--throttle", type=int, default=0, help="upload bytes per second and login")
    parser.add_argument("--refuse", default="", help="NAME:REPLY, answer STOR NAME with REPLY")
    parser.add_argument("--refuse-verb", default="", help="VERB:REPLY, answer every VERB with REPLY")
    parser.add_argument("--tls", default="", help="offer explicit TLS with this PEM certificate and key")
    parser.add_argument("--plain-data", action="store_true",
                        help="with --tls: accept PROT P but leave the data connections unencrypted, as a broken "
                             "server or a connection taken over on the way would")
    parser.add_argument("--no-mlst", action="store_true",
                        help="offer no machine listings (MLST, MLSD), as servers that list with LIST only")
    parser.add_argument("--late-226", type=float, default=0,
                        help="seconds between a data connection's end and its 226 reply")
    parser.add_argument("--cut", default="",
                        help="N:HOW,... (HOW: close, reset, stall, abort) cuts the connection of the N-th STOR (counted over all "
                             "connections) once its first data arrived; HOW is close, reset (both "
                             "connections) or stall (the data is no longer read, no reply comes)")
    parser.add_argument("--cut-after", type=int, default=0,
                        help="a --cut waits until this many bytes of the STOR arrived")
    parser.add_argument("--log-received", action="store_true",
                        help="log RECEIVED N with the bytes of each store's data connection")
    parser.add_argument("--logins", type=int, default=0, help="refuse every login after this many")
    parser.add_argument("--login-folder", default="",
                        help="the folder (below the root, as /home/ann) a login starts in instead of /")
    args = parser.parse_args()
    cuts = dict((int(n), how) for n, how in (cut.split(":") for cut in args.cut.split(",") if cut))
    stores = [0]
    logins = [0]

    class Authorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if args.logins and logins[0] >= args.logins:
                raise AuthenticationFailed("No more logins.")
            super().validate_authentication(username, password, handler)
            logins[0] += 1

    authorizer = Authorizer()
    if args.user:
        authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    else:
        authorizer.add_anonymous(args.root, perm="elradfmwMT")

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler  # needs pyOpenSSL (python3-openssl)
        base = TLS_FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if args.log:
                with open(args.log, "a", encoding="utf-8") as log:
                    log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
            if args.refuse and cmd == "STOR" and arg == args.refuse.split(":", 1)[0]:
                self.respond(args.refuse.split(":", 1)[1])
                return
            if args.refuse_verb and cmd == args.refuse_verb.split(":", 1)[0]:
                self.respond(args.refuse_verb.split(":", 1)[1])
                return
            if cmd == "STOR":
                stores[0] += 1
                self.cut = cuts.get(stores[0])
            super().pre_process_command(line, cmd, arg)

        def respond(self, resp, *rest, **named):
            if args.late_226 and resp.startswith("226"):
                self.ioloop.call_later(args.late_226, super().respond, resp, *rest, **named)
            else:
                super().respond(resp, *rest, **named)

        def on_login(self, username):
            if args.login_folder:
                self.fs.cwd = args.login_folder

        def ftp_SYST(self, line):
            if args.syst:
                self.respond("215 " + args.syst)
            else:
                super().ftp_SYST(line)

        def ftp_EPSV(self, line):
            if args.no_epsv:
                self.respond("502 EPSV not implemented.")
            else:
                super().ftp_EPSV(line)

    if args.no_mlst:
        Handler.proto_cmds = {verb: spec for verb, spec in FTPHandler.proto_cmds.items()
                              if verb not in ("MLST", "MLSD")}
    if args.tls:
        Handler.certfile = args.tls
    if args.plain_data:
        class PlainData(Handler.dtp_handler):
            def secure_connection(self, ssl_context):
                pass

        Handler.dtp_handler = PlainData
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    if args.masquerade:
        Handler.masquerade_address = args.masquerade
    if args.throttle:
        class Throttled(ThrottledDTPHandler):
            read_limit = args.throttle

            def _throttle_bandwidth(self, len_chunk, max_speed):
                # The count belongs to the login, not to one data connection, so that the limit
                # holds for files sent one after another as a host limiting each connection does
                # (pyftpdlib's own lets each new data connection burst).
                control = self.cmd_channel
                self._datacount = getattr(control, "throttle_count", 0)
                self._timenext = getattr(control, "throttle_next", 0)
                super()._throttle_bandwidth(len_chunk, max_speed)
                control.throttle_count = self._datacount
                control.throttle_next = self._timenext
        Handler.dtp_handler = Throttled
    if args.log_received:
        class Counting(Handler.dtp_handler):
            def close(self):
                if self.receive and not self._closed and args.log:
                    with open(args.log, "a", encoding="utf-8") as log:
                        log.write("RECEIVED %d\n" % self.tot_bytes_received)
                super().close()

        Handler.dtp_handler = Counting
    if cuts:
        class Cutting(Handler.dtp_handler):
            def handle_read(self):
                super().handle_read()
                how = getattr(self.cmd_channel, "cut", None)
                if how and self.tot_bytes_received > args.cut_after and not self._closed:
                    self.cmd_channel.cut = None
                    cut(self, how)

            handle_read_event = handle_read
        Handler.dtp_handler = Cutting
    if args.logins:
        Handler.auth_failed_timeout = 0.1

    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
