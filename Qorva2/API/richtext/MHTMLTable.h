// MHTMLTable.h - tables: a measuring pass over the cells, column widths
// from their bounds, the cells laid out between column edges, row heights
// with vertical alignment, and the table aligned as a block.
#pragma once

#include <vector>

#include "MHTMLNode.h"

namespace Qor::html {

// Serves two uses through CellArray: the cells of a row and the columns of the table. The defaults
// describe a cell that spans one column and one row, has no declared width and has not been
// measured.
struct CellSize {
    int colspan = 1, rowspan = 1;
    int minWidth = 0, maxWidth = 0;
    int width = -1; // declared (-1 none)
    int finalWidth = 0;
    // Needed because finalWidth starts at 0, so the number alone cannot tell a width still to be
    // worked out from a real width of 0.
    bool hasFinal = false;
    bool percent = false;
    bool placeholder = false;
    int height = 0;
};
using CellArray = std::vector<CellSize>;

class MHTMLTableNode;
class MHTMLTableRowNode;

class MHTMLTableDataNode : public MHTMLNode {
public:
    explicit MHTMLTableDataNode(const char* name);
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    bool AdjustAfterChildren(MHTMLDrawState& ds, int dx, int dy) override;
    bool Position(int& y) const override;
    void VAlign(int dy) override;
    void SetHeight(int h);

    bool alignSet = false, valignSet = false, backSet = false;
    mColorSpec background;
    int colspan = 1, rowspan = 1;
    int declaredHeight = 0;
    // Uses -1 for no declared width, as CellSize::width does, which keeps 0 apart from a missing
    // attribute.
    int declaredWidth = -1;
    // Decides how declaredWidth is read: 50 is a share of the width when this is set, and 50
    // pixels when it is not.
    bool percent = false;
    // Held in int, unlike the short rectangles passed to Layout and Draw, so a cell far down a
    // long page is not limited to 32767.
    mRect<int> cell;
    int contentHeight = 0;
    int effectiveVAlign = 48;
};

class MHTMLTableRowNode : public MHTMLNode {
public:
    MHTMLTableRowNode();
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    // A cell reports its end; returns the cell's final width.
    int CellCalculated(MHTMLTableDataNode* cell, CellSize const& size, MHTMLDrawState& ds);
    MHTMLTableNode* Table() const;

    bool alignSet = false, valignSet = false, backSet = false;
    mColorSpec background;
    CellArray cells;
    int top = 0, height = 0;
    std::size_t cursor = 0;
    // Borrowed, with the type that NextRowCells returns, so null has to be expected while the
    // table measures. A pointer to an element of the table's rows goes stale when that vector
    // reallocates, so rows must not grow while one is held.
    CellArray const* layoutCells = nullptr;
    int leftEdge = 0, rightEdge = 0;
    std::uint32_t leftId = 0, rightId = 0;
};

class MHTMLTableOrgNode : public MHTMLNode {
public:
    explicit MHTMLTableOrgNode(const char* name);
};

class MHTMLTableNode : public MHTMLNode {
public:
    MHTMLTableNode();
    void AddParameter(const char* name, const char* value) override;
    void Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*& parent) override;
    void Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds) override;
    // A border gives 1 whatever the spacing and padding are. Without one, the defaults give 2 + 0
    // = 2, and a cellpadding of 3 gives 2 + 3 = 5.
    int InitialSpacing() const { return border != 0 ? 1 : cellspacing + cellpadding; }
    // Padding counts twice because the gap between neighbours holds the padding of both cells:
    // with no border, cellspacing 2 and cellpadding 3 give 2 + 2 * 3 = 8. A border of 1 or more
    // gives 2 instead.
    int InternalSpacing() const { return border > 0 ? 2 : cellspacing + 2 * cellpadding; }
    void RowCalculated(MHTMLTableRowNode* row, MHTMLDrawState& ds);
    // The final widths of the next row's cells (null during measuring).
    CellArray const* NextRowCells();

    bool alignSet = false;
    int border = 0, cellspacing = 2, cellpadding = 0;
    int declaredWidth = -1;
    bool percent = false;
    bool backSet = false;
    mColorSpec background;
    std::vector<CellArray> rows;
    CellArray columns;
    std::vector<int> rowHeights;
    std::vector<MHTMLTableRowNode*> rowNodes;
    int minW = 0, maxW = 0, finalWidth = 0;
    bool measuring = false;
    int topY = 0;
    // NextRowCells takes no index, so the place reached among the rows has to be remembered
    // between calls. It must go back to the start before the rows are walked again.
    std::size_t rowCursor = 0;

private:
    void SetColumnWidths(MHTMLDrawState& ds);
    void InsertPlaceholders();
    void SetSizes(MHTMLDrawState& ds, int extra, int sumMin, int sumDesired);
    void AdjustWidth(MHTMLDrawState& ds, int extra, int sumMin, int sumDesired);
    void ChangeWidth(int extra);
    void GetRowHeights();
};

} // namespace Qor::html
