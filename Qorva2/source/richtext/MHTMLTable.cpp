// Tables: the two layout passes, rows between cell edges, cells with
// their heights and vertical alignment, and cell backgrounds.
#include "MHTMLTable.h"

#include <algorithm>
#include <climits>

#include "MHTMLDrawState.h"
#include "MHTMLText.h"
#include "mBitmap.h"

namespace Qor::html {

namespace {

// Bounds sizes that must not be negative. Sums and products built from markup pass through here
// before they are used as widths or heights.
int limit(int v)
{
    return std::clamp(v, 0, static_cast<int>(MHTMLDrawState::kMaxCoord));
}

// Returns -1 for null and unknown words, so that callers can tell a bad value from a real
// alignment and keep what they have.
int valignValue(const char* v)
{
    if (v && MHTMLNode::SameName(v, "top"))
        return MHTMLNode::vaTop;
    if (v && MHTMLNode::SameName(v, "bottom"))
        return MHTMLNode::vaBottom;
    if (v && MHTMLNode::SameName(v, "middle"))
        return MHTMLNode::vaMiddle;
    return -1;
}

} // namespace

// ---- table ---------------------------------------------------------------------------

MHTMLTableNode::MHTMLTableNode() : MHTMLNode("table", kTable)
{
    valign = vaMiddle;
}

// The numeric cases parse inside their condition, so a value that is no number drops through to
// the base class and the field keeps its former content.
void MHTMLTableNode::AddParameter(const char* n, const char* v)
{
    int num = 0;
    bool pct = false;
    if (SameName(n, "align")) {
        align = htmlAlignValue(v);
        alignSet = true;
    } else if (SameName(n, "bgcolor")) {
        backSet = GetColor(v, background) || backSet;
    } else if (SameName(n, "border") && htmlParseInt(v, num)) {
        border = limit(num);
    } else if (SameName(n, "cellpadding") && htmlParseInt(v, num)) {
        cellpadding = limit(num);
    } else if (SameName(n, "cellspacing") && htmlParseInt(v, num)) {
        cellspacing = limit(num);
    } else if (SameName(n, "width") && htmlParseInt(v, num, &pct)) {
        // Zero and negative widths count as undeclared, stored as -1. For "50%" the field holds 50
        // and percent is true.
        declaredWidth = num <= 0 ? -1 : limit(num);
        percent = pct && num > 0;
    } else if (SameName(n, "valign")) {
        if (int va = valignValue(v); va >= 0)
            valign = va;
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "TableStyle")->AddStyle(v);
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

// Gives a row the cells with their final widths, or null while measuring, when no widths exist
// yet. The pointer stays valid for the row's layout because rows grows in the measuring pass
// alone.
CellArray const* MHTMLTableNode::NextRowCells()
{
    if (measuring || rowCursor >= rows.size())
        return nullptr;
    return &rows[rowCursor];
}

// Called by each row when it is done. The measuring pass collects cell sizes, the placing pass
// collects heights and nodes, and both walk the rows in the same order, so an index means the same
// row in all three lists.
void MHTMLTableNode::RowCalculated(MHTMLTableRowNode* row, MHTMLDrawState& ds)
{
    if (measuring) {
        rows.push_back(row->cells);
    } else {
        rowHeights.push_back(row->height);
        rowNodes.push_back(row);
    }
    ds.y = MHTMLDrawState::Clamp(ds.y + InternalSpacing());
    ds.x = ds.GetIndent(true, ds.y);
    ++rowCursor;
}

// Lays the children out twice. The first pass gathers the cells' width needs, SetColumnWidths
// turns them into column widths, and the second pass places the cells at these widths. Row heights
// are known only after that, so the vertical alignment of cells comes near the end, followed by
// the alignment of the whole table.
void MHTMLTableNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // The lists are filled again on every layout; entries from an earlier one would shift all row
    // indices.
    rows.clear();
    columns.clear();
    rowNodes.clear();
    rowHeights.clear();
    // A table does not share a line with text before it, so an open line is closed and its height
    // skipped.
    if (!ds.IsStartOfLine()) {
        ds.StartNewLine(host, this, 0);
        ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
    }
    std::uint32_t pin = ds.AddIndent(0, ds.y, INT_MAX, true);
    ds.y = MHTMLDrawState::Clamp(ds.y + InitialSpacing());
    int oldAlign = alignSet ? ds.SetAlign(align) : ds.align;
    int sx = ds.x;
    topY = ds.y;
    auto children = [&]() {
        rowCursor = 0;
        CalculateDisplayChildren(host, rect, ds);
        ClearChain(firstChild);
        // RowCalculated adds the inner spacing after the last row too, and this swaps it for the
        // outer one. Two rows of 20 with inner 4 and outer 6 end at 24, then 48, then 50 from the
        // first row's top.
        ds.y = MHTMLDrawState::Clamp(ds.y + InitialSpacing() - InternalSpacing());
    };
    // The measuring pass lays every cell out at the full width: how far
    // right it reached says nothing about the document's width.
    int widest = ds.widestX, reached = ds.widestReached, widthMax = ds.maxWidth;
    measuring = true;
    children();
    // The second pass must start at the same spot as the first, so the position goes back to where
    // measuring began.
    ds.x = sx;
    ds.y = topY;
    measuring = false;
    ds.widestX = widest;
    ds.widestReached = reached;
    ds.maxWidth = widthMax;
    SetColumnWidths(ds);
    minWidth = minW;
    maxWidth = maxW;
    AddWidthsToParent(false);
    ds.StartNewLine(host, this, 0);
    children();
    ds.RemoveIndent(pin);
    ds.StartNewLine(host, this, 1);
    ds.y = MHTMLDrawState::Clamp(ds.y + InitialSpacing());
    // Moves cell contents down inside their final heights, and needs the row nodes and heights
    // gathered by the second pass.
    GetRowHeights();
    ds.AlignNode(this, finalWidth, topY);
    if (alignSet)
        ds.SetAlign(oldAlign);
}

void MHTMLTableNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    DisplayChildren(host, bm, rect, ds);
}

// Makes rowspans visible in the rows they reach into. With A spanning two rows next to B, and C
// alone below, the second row becomes placeholder, C, which puts C in column 1. Rows are handled
// from top to bottom, so placeholders already inserted count when the columns of a lower row are
// worked out.
void MHTMLTableNode::InsertPlaceholders()
{
    std::size_t budget = 100000; // placeholders made at most, whatever the spans say
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int col = 0;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            CellSize const cell = rows[r][c];
            // A rowspan reaching past the last row ends there.
            for (int k = 1; k < cell.rowspan && r + static_cast<std::size_t>(k) < rows.size(); ++k) {
                CellArray& below = rows[r + static_cast<std::size_t>(k)];
                for (int j = col; j < col + cell.colspan && budget > 0; ++j) {
                    int pos = 0;
                    std::size_t at = 0;
                    // Walks the lower row by colspans to find the entry that starts at column j.
                    while (at < below.size() && pos < j)
                        pos += below[at++].colspan;
                    // No placeholder is needed if the row ends before column j, as no cell has to
                    // move. Nor is one added if a wide cell already covers the column or a
                    // placeholder stands there.
                    if (at >= below.size() || pos != j || below[at].placeholder)
                        continue;
                    CellSize ph;
                    ph.placeholder = true;
                    below.insert(below.begin() + static_cast<std::ptrdiff_t>(at), ph);
                    --budget;
                }
            }
            col += cell.colspan;
        }
    }
}

// Merges the cells into one record per column, lets SetSizes and AdjustWidth settle the widths,
// and writes each cell's final width back into rows, where the second pass reads it.
void MHTMLTableNode::SetColumnWidths(MHTMLDrawState& ds)
{
    columns.clear();
    InsertPlaceholders();
    std::size_t ncols = 0;
    for (auto const& row : rows) {
        std::size_t sum = 0;
        for (auto const& c : row)
            sum += static_cast<std::size_t>(c.colspan);
        // The widest row decides the number of columns, with 4000 as the upper bound however large
        // the colspans are.
        ncols = std::max(ncols, std::min<std::size_t>(sum, 4000));
    }
    CellSize ph;
    ph.placeholder = true;
    columns.assign(ncols, ph);
    for (auto const& row : rows) {
        std::size_t col = 0;
        for (auto const& c : row) {
            if (col >= ncols)
                break;
            // Cells over several columns give no hint how their width divides, so they just
            // advance the column index.
            if (c.colspan >= 2 || c.placeholder) {
                col += static_cast<std::size_t>(c.colspan);
                continue;
            }
            CellSize& k = columns[col++];
            k.placeholder = false;
            k.minWidth = std::max(k.minWidth, c.minWidth);
            k.maxWidth = std::max(k.maxWidth, c.maxWidth);
            if (c.width >= 0) {
                // A fixed width beats a percentage, and among widths of one kind the largest wins.
                // Cells with 30%, 50 and 80% in one column leave it at a fixed 50.
                if (!c.percent && (k.percent || k.width < 0 || c.width > k.width)) {
                    k.width = c.width;
                    k.percent = false;
                } else if (c.percent && (k.width < 0 || (k.percent && c.width > k.width))) {
                    k.width = c.width;
                    k.percent = true;
                }
            }
        }
    }
    // Columns at the right end that no single-column cell has touched are dropped. Cells reaching
    // into them get no width from them.
    while (!columns.empty() && columns.back().placeholder)
        columns.pop_back();
    int n = static_cast<int>(columns.size());
    // Width taken by everything but the columns. Three columns with cellpadding 2, border 1 and
    // cellspacing 0 give 4 * 2 + 6 + 2 = 16.
    int extra = (n + 1) * cellpadding + ((border > 0 || cellspacing != 0) ? 2 * n : 0) + 2 * border;
    int sumMin = 0, sumDesired = 0;
    for (auto const& k : columns) {
        sumMin += k.minWidth;
        // A declared width, a percentage too, counts as its number.
        sumDesired += std::max(k.maxWidth, k.width);
    }
    extra = limit(extra);
    // SetSizes must come first, because AdjustWidth reads the minW and maxW it stores.
    SetSizes(ds, extra, limit(sumMin), limit(sumDesired));
    AdjustWidth(ds, extra, limit(sumMin), limit(sumDesired));
    // ChangeWidth leaves its result in width; columns it has not fixed get their final width from
    // there.
    for (auto& k : columns)
        if (!k.hasFinal) {
            k.finalWidth = limit(k.percent ? k.minWidth : std::max(k.width, 0));
            k.hasFinal = true;
        }
    for (auto& row : rows) {
        std::size_t col = 0;
        for (auto& c : row) {
            int w = 0;
            int span = c.placeholder ? 1 : c.colspan;
            // A spanning cell also gets the spacing between its columns: over 50 and 70 with
            // spacing 4 it is 124 wide. Columns beyond the last one add nothing.
            for (int s = 0; s < span && col < columns.size(); ++s, ++col)
                w += columns[col].finalWidth + (s ? InternalSpacing() : 0);
            c.finalWidth = limit(w);
        }
    }
}

// Sets the range the table width may take. On a line of 500, an undeclared table needing at least
// 200 and wanting 800 gets a maxW of 500; if it needs at least 600, it may overflow up to 800. A
// percentage sets just the upper bound, and a fixed width sets both.
void MHTMLTableNode::SetSizes(MHTMLDrawState& ds, int extra, int sumMin, int sumDesired)
{
    int line = ds.GetCurrentWidth(false);
    minW = extra + sumMin;
    if (declaredWidth < 0) {
        maxW = extra + sumDesired;
        if (minW <= line)
            maxW = std::min(maxW, line);
    } else if (percent) {
        maxW = line * declaredWidth / 100;
    } else {
        minW = maxW = declaredWidth;
    }
    // A small percentage can fall below what the cells need, so the upper bound is raised to the
    // lower one.
    maxW = limit(std::max(maxW, minW));
    minW = limit(minW);
}

// Chooses the table's final width from the wanted width and the range in minW and maxW, then
// either fixes the columns directly or leaves them to ChangeWidth.
void MHTMLTableNode::AdjustWidth(MHTMLDrawState& ds, int extra, int sumMin, int sumDesired)
{
    int desired = extra + sumDesired;
    // Gives each column a starting width: the wanted width if none was declared, and at least the
    // minimum if it was fixed. Percentages stay as they are, since ChangeWidth resolves them
    // against the final table width.
    auto prepare = [this]() {
        for (auto& k : columns) {
            if (k.width < 0)
                k.width = k.maxWidth;
            else if (!k.percent && k.width < k.minWidth)
                k.width = k.minWidth;
        }
    };
    // A percentage is not stretched to its full share. At 50% of a 600 line maxW is 300, but a
    // table wanting 120 and needing 80 stays at 120.
    if (desired < maxW && desired >= minW) {
        finalWidth = desired;
        for (auto& k : columns)
            if (!k.hasFinal) {
                k.finalWidth = limit(k.maxWidth);
                k.hasFinal = true;
            }
        return;
    }
    // The contents want less than minW, as with a fixed width larger than the cells ask for, so
    // the table takes minW and the columns have to grow.
    if (desired < maxW) {
        finalWidth = minW;
        prepare();
        ChangeWidth(extra);
        return;
    }
    // Even the upper bound is too narrow for the contents, as with a small fixed width. The table
    // then becomes as wide as its minimum and no column is squeezed further.
    if (maxW < extra + sumMin) {
        finalWidth = extra + sumMin;
        for (auto& k : columns) {
            k.finalWidth = k.minWidth;
            k.hasFinal = true;
        }
        return;
    }
    int layoutWidth = ds.GetCurrentWidth(false);
    finalWidth = maxW < layoutWidth ? maxW : std::max(layoutWidth, minW);
    prepare();
    ChangeWidth(extra);
}

void MHTMLTableNode::ChangeWidth(int extra)
{
    long sum = 0;
    for (auto& k : columns) {
        if (k.percent) {
            // A percentage refers to the final table width: 25% of 400 gives 100, raised to the
            // column's minimum if that is larger. Once it is resolved the column counts as fixed.
            k.width = std::max(finalWidth * k.width / 100, k.minWidth);
            k.percent = false;
        }
        sum += k.width;
    }
    int n = static_cast<int>(columns.size());
    if (n == 0)
        return;
    if (extra + sum < minW) {
        long avail = finalWidth - extra, need = minW - sum, total = avail - need;
        for (int round = 0; round < 64 && need > 0; ++round) {
            long inc = 0;
            for (auto& k : columns) {
                if (k.hasFinal)
                    continue;
                long nw = total > 0 ? (avail * k.width + total / 2) / total : avail / n;
                inc += nw - k.width;
                k.width = limit(static_cast<int>(nw));
            }
            need -= inc;
            total -= inc;
            if (inc <= 0)
                break;
        }
        finalWidth = limit(static_cast<int>(finalWidth + need));
    } else if (extra + sum > maxW) {
        long amount = sum - maxW, total = 0;
        for (auto const& k : columns)
            if (!k.hasFinal)
                total += k.width;
        for (int round = 0; round < 64 && amount > 0 && total > 0; ++round) {
            long target = total - amount, red = 0;
            for (auto& k : columns) {
                if (k.hasFinal)
                    continue;
                long nw = (target * k.width + total / 2) / total;
                // A column that would fall below its minimum is fixed there, and later rounds skip
                // it and take the remaining amount from the others.
                if (nw < k.minWidth) {
                    nw = k.minWidth;
                    k.finalWidth = k.minWidth;
                    k.hasFinal = true;
                }
                red += k.width - nw;
                k.width = static_cast<int>(nw);
            }
            amount -= red;
            total -= red;
            if (red <= 0)
                break;
        }
    }
}

// Hands each cell the height of the rows it covers, including the spacing between them: rows of 20
// and 30 with spacing 4 give a cell over both 54. Spans are cut at the last row.
void MHTMLTableNode::GetRowHeights()
{
    std::size_t nrows = std::min(rowNodes.size(), rows.size());
    for (std::size_t r = 0; r < nrows; ++r) {
        std::vector<int> heights;
        for (auto const& c : rows[r]) {
            // Placeholders have no node, so skipping them keeps the nth height matched to the nth
            // cell node of the row.
            if (c.placeholder)
                continue;
            int h = 0;
            for (int k = 0; k < c.rowspan && r + static_cast<std::size_t>(k) < rowHeights.size(); ++k)
                h += rowHeights[r + static_cast<std::size_t>(k)] + (k ? InternalSpacing() : 0);
            heights.push_back(limit(h));
        }
        std::size_t i = 0;
        for (MHTMLNode* c = rowNodes[r]->firstChild; c; c = c->next)
            if (c->kind == kTableData && i < heights.size())
                static_cast<MHTMLTableDataNode*>(c)->SetHeight(heights[i++]);
    }
}

// ---- groups and rows -------------------------------------------------------------------

MHTMLTableOrgNode::MHTMLTableOrgNode(const char* n) : MHTMLNode(n, kTableOrg) {}

MHTMLTableRowNode::MHTMLTableRowNode() : MHTMLNode("tr", kTableRow) {}

void MHTMLTableRowNode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "align")) {
        align = htmlAlignValue(v);
        alignSet = true;
    } else if (SameName(n, "bgcolor")) {
        backSet = GetColor(v, background) || backSet;
    } else if (SameName(n, "valign")) {
        int va = valignValue(v);
        // An unknown word clears the flag, even after a valid value, and the cells then look to
        // the table for their alignment.
        valignSet = va >= 0;
        if (valignSet)
            valign = va;
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "RowStyle")->AddStyle(v);
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

// Accepts a table as parent or with one group in between. Any other nesting gives null, and Layout
// then leaves the row without laying out its children.
MHTMLTableNode* MHTMLTableRowNode::Table() const
{
    MHTMLNode* p = parent;
    if (p && p->kind == kTableOrg)
        p = p->parent;
    return p && p->kind == kTable ? static_cast<MHTMLTableNode*>(p) : nullptr;
}

namespace {

// Narrows the line to the current cell with one edge on each side, at any height. The ids are kept
// because CellCalculated and the row's Layout must remove these edges again.
void setEdges(MHTMLTableRowNode& row, MHTMLDrawState& ds)
{
    row.leftId = ds.AddEdge(row.leftEdge, INT_MIN, INT_MAX, true);
    row.rightId = ds.AddEdge(row.rightEdge, INT_MIN, INT_MAX, false);
    ds.x = row.leftEdge;
}

} // namespace

// Opens the edges for the first cell and lets the children run. Each cell reports back through
// CellCalculated, which moves the edges on to the next one, and the finished row reports to the
// table.
void MHTMLTableRowNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    MHTMLTableNode* table = Table();
    if (!table)
        return;
    ds.StartNewLine(host, this, 0);
    // The table's colour is copied into the row, since cells look no further than their row for a
    // background.
    if (!backSet && table->backSet)
        background = table->background;
    bool hasBack = backSet || table->backSet;
    height = 0;
    top = ds.y;
    cells.clear();
    layoutCells = table->NextRowCells();
    cursor = 0;
    // Starts inside the outer spacing. A placeholder 50 wide with spacing 4 moves the first real
    // cell 54 further right.
    leftEdge = ds.GetIndent(true, ds.y) + table->InitialSpacing();
    // Cells beside a rowspan from above start at their own column.
    while (layoutCells && cursor < layoutCells->size() && (*layoutCells)[cursor].placeholder)
        leftEdge += (*layoutCells)[cursor++].finalWidth + table->InternalSpacing();
    // Without a column width, as in the measuring pass, the first cell gets all the space up to
    // the right edge.
    rightEdge = leftEdge + (layoutCells && cursor < layoutCells->size() ? (*layoutCells)[cursor].finalWidth
                                                                        : ds.GetRightEdge(ds.y) - leftEdge);
    setEdges(*this, ds);
    int oldAlign = alignSet ? ds.SetAlign(align) : ds.align;
    // Has to be set before the children are laid out, because cells read it in their own Layout.
    backSet = backSet || hasBack;
    CalculateDisplayChildren(host, rect, ds);
    // The last cell has already opened edges for a successor that does not come, so that pair is
    // removed here.
    ds.RemoveIndent(leftId);
    ds.RemoveIndent(rightId);
    if (alignSet)
        ds.SetAlign(oldAlign);
    // The tallest cell decides where the row ends, not the last one, whose report put y back to
    // the top.
    ds.y = MHTMLDrawState::Clamp(top + height);
    table->RowCalculated(this, ds);
}

// A cell calls this at the end of its layout, with ds.y at its bottom. It closes the cell's edges,
// records its size and opens the edges for the next cell. The result is the width of the finished
// cell.
int MHTMLTableRowNode::CellCalculated(MHTMLTableDataNode* cell, CellSize const& size, MHTMLDrawState& ds)
{
    MHTMLTableNode* table = Table();
    ds.RemoveIndent(leftId);
    ds.RemoveIndent(rightId);
    int h = ds.y - top;
    // A cell over several rows has room in the rows below as well, so it does not raise the height
    // of this one.
    if (cell->rowspan == 1)
        height = std::max(height, h);
    cells.push_back(size);
    // Must be read before the edges move on to the next cell.
    int w = rightEdge - leftEdge;
    ++cursor;
    int spacing = table ? table->InternalSpacing() : 0;
    leftEdge = rightEdge + spacing;
    while (layoutCells && cursor < layoutCells->size() && (*layoutCells)[cursor].placeholder)
        leftEdge += (*layoutCells)[cursor++].finalWidth + spacing;
    // The max keeps the width from going negative when the left edge has already passed the right
    // edge of the line.
    rightEdge = leftEdge + (layoutCells && cursor < layoutCells->size() ? (*layoutCells)[cursor].finalWidth
                                                                        : std::max(0, ds.GetRightEdge(top) - leftEdge));
    // Cells of a row stand side by side, so the next one starts at the top again.
    ds.y = top;
    setEdges(*this, ds);
    return w;
}

// ---- cells ------------------------------------------------------------------------------

MHTMLTableDataNode::MHTMLTableDataNode(const char* n) : MHTMLNode(n, kTableData)
{
    valign = vaMiddle;
}

void MHTMLTableDataNode::AddParameter(const char* n, const char* v)
{
    int num = 0;
    bool pct = false;
    if (SameName(n, "align")) {
        align = htmlAlignValue(v);
        alignSet = true;
    } else if (SameName(n, "valign")) {
        int va = valignValue(v);
        valignSet = va >= 0;
        if (valignSet)
            valign = va;
    } else if (SameName(n, "bgcolor")) {
        backSet = GetColor(v, background) || backSet;
    } else if ((SameName(n, "colspan") || SameName(n, "rowspan")) && htmlParseInt(v, num)) {
        // Spans of zero or less become 1, and the upper bound limits the loops that walk over
        // them.
        num = std::clamp(num, 1, 1000);
        (SameName(n, "colspan") ? colspan : rowspan) = num;
    } else if (SameName(n, "height") && htmlParseInt(v, num)) {
        declaredHeight = limit(num);
    } else if (SameName(n, "width") && htmlParseInt(v, num, &pct)) {
        declaredWidth = num <= 0 ? -1 : limit(num);
        percent = pct && num > 0;
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "CellStyle")->AddStyle(v);
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

// Lays out the contents between the edges set by the row, measures their height and reports width
// needs and spans to the row. Alignment settings changed for the contents are put back before the
// report.
void MHTMLTableDataNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    auto* row = parent && parent->kind == kTableRow ? static_cast<MHTMLTableRowNode*>(parent) : nullptr;
    MHTMLTableNode* table = row ? row->Table() : nullptr;
    if (!backSet && row && row->backSet) {
        background = row->background;
        backSet = true;
    }
    // The row has moved x and y to this cell's top left corner. Width and height follow once the
    // contents are done.
    cell = mRect<int>(ds.x, ds.y, 0, 0);
    int oldAlign = alignSet ? ds.SetAlign(align) : ds.align;
    int oldVAlign = ds.valign;
    // The nearest setting wins: the cell's own, then the row's, then the table's default.
    effectiveVAlign = valignSet ? valign : row && row->valignSet ? row->valign : table ? table->valign : vaCenter;
    ds.valign = effectiveVAlign;
    ds.SetIgnoreParagraph(true);
    ds.StartNewLine(host, this, 0);
    std::uint32_t noted = ds.indentCounter;
    ds.SetUseEmptyText(false);
    CalculateDisplayChildren(host, rect, ds);
    // Indents opened by the contents are dropped, so they do not reach into the neighbouring
    // cells. The row's own edges are older than the noted counter.
    ds.RemoveAllIndents(noted);
    // An unfinished last line has not been added to y yet, and without this its height would be
    // missing from the cell.
    if (!ds.IsStartOfLine()) {
        ds.StartNewLine(host, this, 1);
        ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
    } else if (host && host->isChatView()) {
        host->saveState(ds);
    }
    // Taken before the declared height applies, because SetHeight needs the height of the contents
    // alone to find the free space.
    contentHeight = ds.y - cell.y;
    if (alignSet)
        ds.SetAlign(oldAlign);
    ds.valign = oldVAlign;
    // The declared height is a minimum. Contents of 40 in a cell declared as 100 end at 100, while
    // taller contents keep their own height.
    if (declaredHeight > contentHeight)
        ds.y = MHTMLDrawState::Clamp(cell.y + declaredHeight);
    CellSize size;
    size.colspan = colspan;
    size.rowspan = rowspan;
    size.minWidth = minWidth;
    // A percentage cell wants its share of the current width, so 25% of 400 gives 100 whatever its
    // contents ask for.
    size.maxWidth = percent ? ds.GetCurrentWidth(false) * declaredWidth / 100 : maxWidth;
    size.width = declaredWidth;
    size.percent = percent;
    size.height = declaredHeight;
    // Read before CellCalculated, which sets y back to the top of the row.
    cell.height = ds.y - cell.y;
    cell.width = row ? row->CellCalculated(this, size, ds) : 0;
}

// Moves the contents into the free space: with h 100 and contents of 40, bottom alignment shifts
// by 60 and middle by 30. The shift is relative to the present position, so a second call without
// a new layout would move them again.
void MHTMLTableDataNode::SetHeight(int h)
{
    cell.height = h;
    int diff = h - contentHeight;
    if (diff <= 0)
        return;
    if (effectiveVAlign == vaBottom)
        VAlignChildren(diff);
    else if (effectiveVAlign != vaTop)
        VAlignChildren(diff / 2);
}

// The rectangle has to follow when a block is aligned sideways, otherwise the background would
// stay behind the shifted contents.
bool MHTMLTableDataNode::AdjustAfterChildren(MHTMLDrawState& ds, int dx, int dy)
{
    if (ds.adjusting && ds.blockAlign)
        cell.x += dx;
    return MHTMLNode::AdjustAfterChildren(ds, dx, dy);
}

bool MHTMLTableDataNode::Position(int& py) const
{
    py = cell.y;
    return true;
}

// Moves the cell as a whole when something around it is aligned. SetHeight, in contrast, moves the
// contents and leaves the rectangle's top in place.
void MHTMLTableDataNode::VAlign(int dy)
{
    cell.y += dy;
    VAlignChildren(dy);
}

void MHTMLTableDataNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    if (backSet) {
        // Converts layout coordinates to bitmap coordinates. With cell.y 300, scrolled by 250 and
        // drawn at rect.y 10, the fill starts at 60.
        int ox = rect.x - (host ? host->scrollX() : 0) + cell.x;
        int oy = rect.y - (host ? host->scrollY() : 0) + cell.y;
        // The fill comes before the children so that they appear on top of it. Values are bounded
        // before the casts to short.
        bm.fill(
            background,
            mRect<short>(static_cast<short>(MHTMLDrawState::Clamp(ox)), static_cast<short>(MHTMLDrawState::Clamp(oy)),
                         static_cast<short>(limit(cell.width)), static_cast<short>(limit(cell.height))));
    }
    DisplayChildren(host, bm, rect, ds);
}

} // namespace Qor::html
