#!/usr/bin/env python3
"""Writes COUNT sample messages of about 1 kB, as protoc encodes them, to DIR.

usage: gen_feed_samples.py DIR COUNT

The samples are replies of a feed service (DIR/feed.proto, type app.Feed):
repeated nested items with ids, Chinese titles, an enum, an author message,
packed sint32 deltas, packed floats, packed fixed64 millisecond times, a
double, a fixed32 time in seconds and repeated tags; a cursor, a count and a
binary token. Written with `protoc --encode --deterministic_output`; the same
COUNT always gives the same files (DIR/sNNNN.bin).
"""
import os
import random
import subprocess
import sys

PROTO = """syntax = "proto2";
package app;
message Feed {
  enum Kind { TEXT = 0; IMAGE = 1; VIDEO = 2; AD = 3; }
  message Author { optional int64 uid = 1; optional string nick = 2; optional bool verified = 3; }
  message Item {
    optional int64 id = 1;
    optional string title = 2;
    optional Kind kind = 3;
    optional Author author = 4;
    repeated sint32 deltas = 5 [packed = true];
    repeated float scores = 6 [packed = true];
    repeated fixed64 times = 7 [packed = true];
    optional double lat = 8;
    optional fixed32 created = 9;
    repeated string tags = 10;
  }
  repeated Item items = 1;
  optional string cursor = 2;
  optional uint32 count = 3;
  optional bytes token = 4;
}
"""
WORDS = ["今天", "天气", "不错", "新闻", "视频", "hello", "world", "推荐", "热门", "北京"]


def item(rnd):
    s = ["id: %d" % rnd.randint(10**9, 10**12),
         'title: "%s"' % "".join(rnd.choice(WORDS) for _ in range(rnd.randint(2, 8))),
         "kind: %s" % rnd.choice(["TEXT", "IMAGE", "VIDEO", "AD"])]
    if rnd.random() < 0.9:
        s.append('author { uid: %d nick: "%s" verified: %s }'
                 % (rnd.randint(1, 10**8), rnd.choice(WORDS), rnd.choice(["true", "false"])))
    s += ["deltas: %d" % int(rnd.gauss(0, 300)) for _ in range(rnd.randint(4, 16))]
    s += ["scores: %.2f" % rnd.uniform(-5, 100) for _ in range(rnd.randint(2, 8))]
    s += ["times: %d" % rnd.randint(1600000000000, 1800000000000) for _ in range(rnd.randint(1, 4))]
    if rnd.random() < 0.5:
        s.append("lat: %.6f" % rnd.uniform(-90, 90))
    s.append("created: %d" % rnd.randint(1600000000, 1800000000))
    s += ['tags: "%s"' % rnd.choice(WORDS) for _ in range(rnd.randint(0, 3))]
    return "items { " + " ".join(s) + " }"


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "feed.proto"), "w") as f:
        f.write(PROTO)
    rnd = random.Random(count)
    for n in range(count):
        parts = [item(rnd) for _ in range(rnd.randint(4, 8))]
        if rnd.random() < 0.7:
            parts.append('cursor: "c%d"' % rnd.randint(0, 999999))
        parts.append("count: %d" % rnd.randint(0, 50))
        if rnd.random() < 0.5:
            parts.append('token: "%s"' % "".join("\\x%02x" % rnd.randint(0, 255) for _ in range(16)))
        encoded = subprocess.run(["protoc", "-I", folder, "--encode=app.Feed", "--deterministic_output", "feed.proto"],
                                 input="\n".join(parts).encode(), capture_output=True, check=True).stdout
        with open(os.path.join(folder, "s%04d.bin" % n), "wb") as f:
            f.write(encoded)


if __name__ == "__main__":
    main()
