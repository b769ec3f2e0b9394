#!/bin/bash
# Makes the spreadsheet-saved CSV files that tst_spreadsheets reads: each
# folder holds terrain.csv and special.csv as LibreOffice Calc 7.4 or Gnumeric
# 1.12 saved them from source/, a copy of share/ with two names beyond ASCII,
# or from source-typed/, which also has names a spreadsheet reads as numbers,
# dates and percentages.
# Needs libreoffice-calc-nogui and gnumeric (apt-get install them by hand;
# they are not build or test dependencies). Run it here; it rewrites every
# folder but the sources.
set -euo pipefail
cd "$(dirname "$0")"

profile=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$profile" "$work"' EXIT

calc() { # infilter options, export options, output folder, files...
    local in=$1 out=$2 dir=$3
    shift 3
    mkdir -p "$dir"
    for f in "$@"; do
        soffice --headless "-env:UserInstallation=file://$profile" --infilter="CSV:$in" \
            --convert-to "csv:Text - txt - csv (StarCalc):$out" --outdir "$dir" "$f" >/dev/null
    done
}

# Filter options: separator, text delimiter (34 is "), character set (76 UTF-8,
# 1 Windows-1252, 65535 UTF-16), first line.
calc 44,34,76,1 59,34,76,1 lo-semicolon source/*.csv
calc 44,34,76,1 9,34,65535,1 lo-tab-utf16 source/*.csv
calc 44,34,76,1 44,34,1,1 lo-windows1252 source/*.csv
# Opened in the spreadsheet's default 8-bit set, saved as UTF-8.
calc 44,34,1,1 44,34,76,1 lo-double-encoded source/*.csv

# The import dialog's defaults but for UTF-8: a name that reads as a number,
# a date or a percentage is retyped.
calc 44,34,76,1 44,34,76,1 lo-default-import source-typed/*.csv
# A row whose cells were emptied: the row stays, a line of separators.
mkdir "$work/emptied"
sed '6s/.*//' source/terrain.csv >"$work/emptied/terrain.csv"
cp source/special.csv "$work/emptied/"
calc 44,34,76,1 44,34,76,1 lo-emptied-row "$work"/emptied/*.csv
# Two of them, Hills and Swamp.
mkdir "$work/emptied-two"
sed '6s/.*//;10s/.*//' source/terrain.csv >"$work/emptied-two/terrain.csv"
cp source/special.csv "$work/emptied-two/"
calc 44,34,76,1 44,34,76,1 lo-emptied-two-rows "$work"/emptied-two/*.csv
# UTF-8 with a byte-order mark, opened as Windows-1252 and saved as UTF-8.
mkdir "$work/marked"
for f in terrain special; do
    printf '\xef\xbb\xbf' | cat - "source/$f.csv" >"$work/marked/$f.csv"
done
calc 44,34,1,1 44,34,76,1 lo-mark-read-as-windows1252 "$work"/marked/*.csv

# A sheet with a used column beyond the data and used rows below it, as left
# behind by cells whose text was deleted: every line gets an empty field more,
# and empty rows follow.
for f in terrain special; do
    python3 - "source/$f.csv" >"$work/$f.fods" <<'PY'
import csv, html, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8")))
def cell(v):
    if v.lstrip("-").isdigit():
        return f'<table:table-cell office:value-type="float" office:value="{v}"><text:p>{v}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="string"><text:p>{html.escape(v)}</text:p></table:table-cell>'
empty = '<table:table-cell table:formula="of:=T(0)" office:value-type="string" office:string-value=""%s><text:p/></table:table-cell>'
body = "".join("<table:table-row>" + "".join(map(cell, r)) + empty % "" + "</table:table-row>" for r in rows)
body += "<table:table-row>" + empty % f' table:number-columns-repeated="{len(rows[0]) + 1}"' + "</table:table-row>"
print('<?xml version="1.0" encoding="UTF-8"?>'
      '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
      ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
      ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
      ' xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"'
      ' office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
      f'<office:body><office:spreadsheet><table:table table:name="data">{body}'
      '</table:table></office:spreadsheet></office:body></office:document>')
PY
    mkdir -p lo-padded
    soffice --headless "-env:UserInstallation=file://$profile" \
        --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir lo-padded \
        "$work/$f.fods" >/dev/null
done

gnumeric() { # folder, import encoding, export options
    mkdir -p "$1"
    for f in terrain special; do
        ssconvert -E "$2" -T Gnumeric_stf:stf_assistant -O "$3" "source/$f.csv" "$1/$f.csv" \
            2>/dev/null
    done
}
gnumeric gnumeric-default UTF-8 'separator=, charset=UTF-8'
gnumeric gnumeric-semicolon-utf16 UTF-8 'separator=; charset=UTF-16LE'
gnumeric gnumeric-tab-windows1252 UTF-8 "separator='	' charset=WINDOWS-1252"
gnumeric gnumeric-double-encoded WINDOWS-1252 'separator=, charset=UTF-8'
