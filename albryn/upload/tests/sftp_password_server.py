"""A small SFTP server on 127.0.0.1 for the tests: password logins only (paramiko), serving a
folder as "/". It offers no posix-rename: a rename over an existing file is refused, as the SFTP
protocol's own rename is. Prints "PORT <n>" once it listens.

Usage: sftp_password_server.py ROOT USER PASSWORD HOST_KEY
"""
import os
import socket
import sys
import threading

import paramiko
from paramiko import SFTPAttributes, SFTPHandle, SFTPServer, SFTPServerInterface, SFTP_OK

root, user, password, host_key = sys.argv[1:5]


def local(path):
    """The local path of a path on the server; never outside root."""
    parts = [p for p in path.split("/") if p not in ("", ".")]
    kept = []
    for part in parts:
        if part == "..":
            if kept:
                kept.pop()
        else:
            kept.append(part)
    return os.path.join(root, *kept)


def status(call):
    try:
        call()
        return SFTP_OK
    except OSError as error:
        return SFTPServer.convert_errno(error.errno)


class Folder(SFTPServerInterface):
    def canonicalize(self, path):
        relative = os.path.relpath(local(path), root)
        return "/" if relative == "." else "/" + relative

    def stat(self, path):
        try:
            return SFTPAttributes.from_stat(os.stat(local(path)))
        except OSError as error:
            return SFTPServer.convert_errno(error.errno)

    lstat = stat

    def list_folder(self, path):
        try:
            folder = local(path)
            return [SFTPAttributes.from_stat(os.lstat(os.path.join(folder, n)), n) for n in os.listdir(folder)]
        except OSError as error:
            return SFTPServer.convert_errno(error.errno)

    def open(self, path, flags, attr):
        try:
            fd = os.open(local(path), flags, 0o644)
            handle = SFTPHandle(flags)
            mode = "wb" if flags & os.O_WRONLY else "rb+" if flags & os.O_RDWR else "rb"
            handle.writefile = handle.readfile = os.fdopen(fd, mode)
            return handle
        except OSError as error:
            return SFTPServer.convert_errno(error.errno)

    def remove(self, path):
        return status(lambda: os.remove(local(path)))

    def rename(self, old, new):
        if os.path.exists(local(new)):
            return paramiko.sftp.SFTP_FAILURE
        return status(lambda: os.rename(local(old), local(new)))

    def mkdir(self, path, attr):
        return status(lambda: os.mkdir(local(path)))

    def rmdir(self, path):
        return status(lambda: os.rmdir(local(path)))


class Login(paramiko.ServerInterface):
    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, given):
        ok = username == user and given == password
        return paramiko.AUTH_SUCCESSFUL if ok else paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        return paramiko.OPEN_SUCCEEDED if kind == "session" else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


def serve(connection):
    transport = paramiko.Transport(connection)
    transport.add_server_key(paramiko.Ed25519Key.from_private_key_file(host_key))
    transport.set_subsystem_handler("sftp", SFTPServer, Folder)
    transport.start_server(server=Login())


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("PORT", listener.getsockname()[1], flush=True)
while True:
    accepted, _ = listener.accept()
    threading.Thread(target=serve, args=(accepted,), daemon=True).start()
