#!/bin/bash
# The batch program's import and export of a million addresses, measured
# from outside next to the sqlite3 shell's .import and -csv export of the
# same data into a table of the same columns with an index on the name (in
# SQLite's own NOCASE order, as the shell knows no order of ours).
#
#   bash bench/exchange_vs_sqlite3.sh BUILD_FOLDER [ADDRESSES]
#
# Needs hyperfine, sqlite3 and python3; GNU time for the peak memory.
set -euo pipefail

build=$(realpath "${1:?the build folder}")
count=${2:-1000000}
tool="$build/tools/adressen-tool/adressen-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Addresses in random name order, with the headings the import knows.
python3 - "$count" <<'EOF'
import random, sys
count = int(sys.argv[1])
random.seed(22)
starts = ["B", "M", "Sch", "K", "W", "H", "F", "L", "R", "Ö", "Ä", "Ü", "St", "Z"]
middles = ["a", "e", "i", "o", "u", "ä", "ö", "ü", "ei", "au", "ie"]
ends = ["r", "n", "l", "s", "tz", "ck", "nn", "mann", "er", "berg", "ß"]
with open("in.csv", "w", encoding="utf-8", newline="") as out:
    out.write("Name,Zusatz,Strasse,PLZ,Ort\r\n")
    for i in range(count):
        name = random.choice(starts) + "".join(random.choice(middles) + random.choice(ends)
                                               for _ in range(random.randint(1, 3)))
        name += " %d" % random.randrange(100000)
        zusatz = "c/o Firma %d" % (i % 1000) if i % 7 == 0 else ""
        out.write("%s,%s,Hauptstraße %d,%05d,Dresden\r\n" % (name, zusatz, i % 200 + 1, 10000 + i % 89999))
EOF

schema="CREATE TABLE ADRESSEN (NAME TEXT NOT NULL COLLATE NOCASE, ZUSATZ TEXT NOT NULL, STRASSE TEXT NOT NULL,
        PLZ TEXT NOT NULL, ORT TEXT NOT NULL); CREATE INDEX NAME ON ADRESSEN (NAME);"
echo "$schema" > schema.sql

mkdir -p ours shell
hyperfine --runs 3 --export-markdown import.md \
    --prepare "rm -f ours/ADRESSEN.db*" \
    -n "adressen-tool import" "'$tool' --file ours import in.csv" \
    --prepare "rm -f shell/a.db*; sqlite3 shell/a.db < schema.sql" \
    -n "sqlite3 .import" "sqlite3 shell/a.db '.import --csv --skip 1 in.csv ADRESSEN'"
hyperfine --runs 3 --export-markdown export.md \
    -n "adressen-tool export --csv" "'$tool' --file ours export --csv out-ours.csv" \
    -n "sqlite3 -csv" "sqlite3 -csv shell/a.db 'SELECT * FROM ADRESSEN ORDER BY NAME' > out-shell.csv"

echo
echo "peak memory (KiB):"
rm -f ours/ADRESSEN.db*
/usr/bin/time -f "  adressen-tool import       %M" "$tool" --file ours import in.csv > /dev/null
/usr/bin/time -f "  adressen-tool export --csv %M" "$tool" --file ours export --csv out-ours.csv > /dev/null
rm -f shell/a.db*; sqlite3 shell/a.db < schema.sql
/usr/bin/time -f "  sqlite3 .import            %M" sqlite3 shell/a.db '.import --csv --skip 1 in.csv ADRESSEN'
/usr/bin/time -f "  sqlite3 -csv               %M" sqlite3 -csv shell/a.db 'SELECT * FROM ADRESSEN ORDER BY NAME' > out-shell.csv
echo
cat import.md export.md
