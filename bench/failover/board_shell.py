"""One command to a board's shell over its Unix socket, for the failover kill series."""

import socket


def shell_at(path, line, timeout):
    """The shell's whole answer to `line` at the socket `path`; empty when the board is gone."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(timeout)
    try:
        s.connect(path)
        s.sendall((line + "\n").encode())
        s.shutdown(socket.SHUT_WR)
        out = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            out += chunk
        return out.decode(errors="replace")
    except OSError:
        return ""
    finally:
        s.close()
