#!/usr/bin/env python3
"""The folders as rooms and the include arrows between them.

Prints each room with its floor, every arrow (how many includes run from
one room into another), the arrows that run to the same floor or up, and
the largest file. Rooms and floors are those of docs/design.md; a folder
that is missing from the table is reported, so a new room gets a floor.

    python3 tools/rooms.py [source folder]
"""
import collections
import os
import re
import sys

# Higher floors may include lower ones, never the same floor or above.
FLOORS = {
    "shell": 8,
    "browse": 7, "duplicates": 7,
    "form": 6, "importing": 6, "exporting": 6,
    "reports": 5,
    "choice": 4, "exchange": 4,
    "data": 3, "definitions": 3,
    # Inside runtime/, which everything above may use.
    "runtime/catalogue": 2.6,
    "runtime/startup": 2.5,
    "runtime/help": 2.4, "runtime/report": 2.4,
    "runtime/windows": 2.3,
    "runtime/files": 2.2, "runtime/output": 2.2,
    "runtime/threads": 2.1, "runtime/text": 2.1, "runtime/paper": 2.1,
}
SOURCES = (".h", ".cpp")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    parts = path.split("/")
    if parts[0] == "runtime" and len(parts) > 2:
        return "runtime/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "."
    arrows = collections.Counter()
    sizes = {}
    for folder in sorted({key.split("/")[0] for key in FLOORS}):
        for here, _, names in os.walk(os.path.join(top, folder)):
            for name in names:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.relpath(os.path.join(here, name), top)
                with open(os.path.join(top, path), encoding="utf-8") as source:
                    lines = source.readlines()
                sizes[path] = len(lines)
                for line in lines:
                    match = INCLUDE.match(line)
                    target = room_of(match.group(1)) if match else None
                    if target and target != room_of(path):
                        arrows[(room_of(path), target)] += 1
    rooms = sorted({room for pair in arrows for room in pair} | {room_of(p) for p in sizes},
                   key=lambda room: (-FLOORS.get(room, 99), room))
    print(f"{len(rooms)} rooms:")
    for room in rooms:
        print(f"  {FLOORS.get(room, '?'):>4}  {room}")
    print(f"{len(arrows)} arrows ({sum(arrows.values())} includes):")
    back = {}
    for (origin, target), count in sorted(arrows.items()):
        upward = FLOORS.get(target, 99) >= FLOORS.get(origin, 0)
        if upward:
            back[(origin, target)] = count
        print(f"  {origin} -> {target}  {count}{'  UP' if upward else ''}")
    print(f"{len(back)} arrows to the same floor or up ({sum(back.values())} includes)")
    largest = max(sizes, key=sizes.get)
    print(f"largest file: {largest}, {sizes[largest]} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
