#!/usr/bin/env python3
"""A steady trickle of TCP traffic, so a link moves bytes both ways in every cycle.

  traffic_flow.py listen ADDRESS PORT   takes whatever comes (acknowledging it), until killed
  traffic_flow.py send ADDRESS PORT     sends 2 KiB every tenth of a second, until killed
"""
import socket
import sys
import time


def main():
    role, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if role == "listen":
        server = socket.create_server((address, port))
        connection, _ = server.accept()
        while connection.recv(65536):
            pass
    else:
        connection = socket.create_connection((address, port), timeout=20)
        while True:
            connection.sendall(b"x" * 2048)
            time.sleep(0.1)


if __name__ == "__main__":
    main()
