#!/usr/bin/python3
"""Copies an .xlsx with bytes start..end of one part's text taken out, as a disk that filled
while the part was written leaves it: cut_workbook_part.py IN OUT PART START END
(START and END index the part's text as Python slices do; an empty END means its end)."""
import sys
import zipfile


def main():
    source, target, part, start, end = sys.argv[1:6]
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            data = zin.read(info.filename)
            if info.filename == part:
                data = data[: int(start)] + (data[int(end):] if end else b"")
            zout.writestr(info.filename, data)


if __name__ == "__main__":
    main()
