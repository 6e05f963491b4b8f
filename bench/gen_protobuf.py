#!/usr/bin/env python3
"""Writes a deterministic protobuf message of about SIZE bytes to FILE.

usage: gen_protobuf.py SIZE FILE      (SIZE in bytes, e.g. 10000000)

The message looks like a capture of a service response: a header, then
repeated records, each with ids and counters (varints of every length,
negative int64 among them), an ASCII name, a Chinese description, a binary
blob, an empty field, and a nested address with its own nested geo message.
Only wire types 0 and 2 occur. The same SIZE always gives the same bytes.
"""
import random
import sys


def varint(n):
    if n < 0:
        n += 1 << 64
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def field_varint(number, value):
    return varint(number << 3) + varint(value)


def field_bytes(number, payload):
    return varint((number << 3) | 2) + varint(len(payload)) + payload


ASCII_WORDS = ["alpha", "beta", "gamma", "delta", "order", "user", "session", "token", "price", "item"]
CHINESE_WORDS = ["协议", "分析", "数据", "用户", "订单", "价格", "服务器", "响应", "时间", "地址"]


def record(rng, index):
    geo = field_varint(1, rng.randrange(-90_000_000, 90_000_000)) + field_varint(2, rng.randrange(1 << 28))
    address = (field_bytes(1, " ".join(rng.choice(ASCII_WORDS) for _ in range(3)).encode())
               + field_bytes(2, "".join(rng.choice(CHINESE_WORDS) for _ in range(4)).encode("utf-8"))
               + field_bytes(3, geo))
    body = bytearray()
    body += field_varint(1, index)
    body += field_varint(2, rng.randrange(1 << rng.choice([7, 14, 21, 28, 35, 42, 49, 56, 63])))
    body += field_varint(3, -rng.randrange(1, 1 << 40))  # negative int64: ten bytes
    body += field_varint(4, rng.randrange(2))
    body += field_bytes(5, "_".join(rng.choice(ASCII_WORDS) for _ in range(rng.randrange(1, 5))).encode())
    body += field_bytes(6, "".join(rng.choice(CHINESE_WORDS) for _ in range(rng.randrange(2, 12))).encode("utf-8"))
    body += field_bytes(7, rng.randbytes(rng.randrange(8, 64)))
    body += field_bytes(8, b"")
    body += field_bytes(9, address)
    for _ in range(rng.randrange(0, 4)):
        body += field_varint(10, rng.randrange(1 << 21))
    return field_bytes(2, bytes(body))


def main():
    size = int(sys.argv[1])
    rng = random.Random(20240601 + size)
    out = bytearray()
    out += field_bytes(1, field_varint(1, 200) + field_bytes(2, b"OK") + field_varint(3, 1717171717000))
    if size < 1000:  # a small message: the header and one short record
        body = (field_varint(1, 7) + field_varint(2, 1 << 50) + field_varint(3, -5) + field_bytes(5, b"user_token")
                + field_bytes(6, "用户".encode("utf-8")) + field_bytes(7, bytes(range(20))) + field_bytes(8, b"")
                + field_bytes(9, field_bytes(3, field_varint(1, 300) + field_varint(2, 1 << 40))))
        out += field_bytes(2, body)
        size = 0
    index = 0
    while len(out) < size:
        out += record(rng, index)
        index += 1
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
