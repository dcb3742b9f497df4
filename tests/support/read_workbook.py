#!/usr/bin/python3
"""Reads an .xlsx workbook with openpyxl, an independent reader, and prints it as JSON.

For each sheet: its name, every cell (value and openpyxl data type) row by row, the stored
column widths, the horizontal alignment of every cell of row 1, and its charts: type,
title, axis titles, each series' name, ranges and data-label setting, and the chart's
position and size in points measured from the sheet's top-left corner.
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

DEFAULT_WIDTH = 9.140625     # stored width of a column that has none of its own
DEFAULT_ROW_PX = 20          # 15 pt
EMU_PER_PX = 9525


def column_px(ws, index):
    """Pixel width of the zero-based column, as a spreadsheet lays it out (7 px per digit)."""
    letter = get_column_letter(index + 1)
    dim = ws.column_dimensions.get(letter) if letter in ws.column_dimensions else None
    width = dim.width if dim is not None and dim.customWidth else DEFAULT_WIDTH
    return int(round(width * 7))


def row_px(ws, index):
    dim = ws.row_dimensions.get(index + 1) if (index + 1) in ws.row_dimensions else None
    if dim is not None and dim.ht is not None:
        return int(round(dim.ht * 4 / 3))
    return DEFAULT_ROW_PX


def marker_points(ws, marker):
    x = sum(column_px(ws, c) for c in range(marker.col)) + marker.colOff / EMU_PER_PX
    y = sum(row_px(ws, r) for r in range(marker.row)) + marker.rowOff / EMU_PER_PX
    return x * 0.75, y * 0.75


def rich_text(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return None
    return "".join(run.t for para in title.tx.rich.p for run in (para.r or []))


def series_name(series):
    if series.tx is None:
        return None
    if series.tx.strRef is not None:
        return "=" + series.tx.strRef.f
    return series.tx.v


def data_ref(data):
    if data is None:
        return None
    for ref in (data.numRef, getattr(data, "strRef", None)):
        if ref is not None:
            return ref.f
    return None


def chart_record(ws, chart):
    anchor = chart.anchor
    left, top = marker_points(ws, anchor._from)
    right, bottom = marker_points(ws, anchor.to)
    return {
        "type": chart.tagname,
        "title": rich_text(chart.title),
        "x_title": rich_text(chart.x_axis.title),
        "y_title": rich_text(chart.y_axis.title),
        "series": [
            {
                "name": series_name(s),
                "categories": data_ref(s.cat),
                "values": data_ref(s.val),
                "show_value": bool(s.dLbls is not None and s.dLbls.showVal),
            }
            for s in chart.series
        ],
        "left": left,
        "top": top,
        "width": right - left,
        "height": bottom - top,
    }


def sheet_record(ws):
    rows = [[[cell.value, cell.data_type] for cell in row] for row in ws.iter_rows()]
    widths = {
        letter: dim.width
        for letter, dim in ws.column_dimensions.items()
        if dim.customWidth
    }
    header_alignment = [cell.alignment.horizontal for cell in ws[1]] if ws.max_row >= 1 else []
    return {
        "name": ws.title,
        "rows": rows,
        "widths": widths,
        "header_alignment": header_alignment,
        "charts": [chart_record(ws, chart) for chart in ws._charts],
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    json.dump({"sheets": [sheet_record(ws) for ws in book.worksheets]}, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
