// Regions: sets of non-overlapping rectangles.
#include <algorithm>

#include "exec/exec.h"
#include "exec/memory.h"
#include "gfx_private.h"

namespace gfx {

namespace {

// Combines regions with rectangles and with one another by rebuilding the destination's linked
// list. The combining calls read the list into a vector of absolute boxes with regionBoxes, cut,
// intersect or join the boxes there, and hand the result to setRegionBoxes. Box coordinates are
// inclusive at both ends, while the stored rectangles are relative to the region's bounds, so the
// two conversion functions must agree on that offset.
bool overlaps(const Box& a, const Box& b) { return !intersect(a, b).empty(); }

// Join rectangles that share a whole edge, so repeated unions do not splinter.
void coalesce(std::vector<Box>& boxes) {
    // Each merge removes one box and restarts the search, since the grown box may now match one
    // already passed over. The list shrinks every time, so the loop ends.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                Box& a = boxes[i];
                const Box& b = boxes[j];
                // Inclusive edges touch when they differ by one: columns 0 to 4 and 5 to 9 on the
                // same rows become 0 to 9.
                if (a.y0 == b.y0 && a.y1 == b.y1 && (a.x1 + 1 == b.x0 || b.x1 + 1 == a.x0)) {
                    a = {std::min(a.x0, b.x0), a.y0, std::max(a.x1, b.x1), a.y1};
                    merged = true;
                } else if (a.x0 == b.x0 && a.x1 == b.x1 && (a.y1 + 1 == b.y0 || b.y1 + 1 == a.y0)) {
                    a = {a.x0, std::min(a.y0, b.y0), a.x1, std::max(a.y1, b.y1)};
                    merged = true;
                }
                // j is greater than i, so the erase leaves the merged box at i in place.
                if (merged) boxes.erase(boxes.begin() + (long)j);
            }
    }
}

// Cuts the new box by the existing ones and appends only what they do not cover, so the boxes stay
// disjoint if they were so before.
std::vector<Box> unite(std::vector<Box> boxes, const Box& add) {
    std::vector<Box> parts{add};
    for (const Box& b : boxes) subtractBox(parts, b);
    boxes.insert(boxes.end(), parts.begin(), parts.end());
    coalesce(boxes);
    return boxes;
}

}  // namespace

// Replaces each box that meets the cut with up to four pieces around it. Cutting {3,3,5,5} from
// {0,0,9,9} leaves {0,0,9,2}, {0,6,9,9}, {0,3,2,5} and {6,3,9,5}.
void subtractBox(std::vector<Box>& from, const Box& cut) {
    std::vector<Box> out;
    out.reserve(from.size() + 4);
    for (const Box& b : from) {
        if (!overlaps(b, cut)) {
            out.push_back(b);
            continue;
        }
        if (b.y0 < cut.y0) out.push_back({b.x0, b.y0, b.x1, cut.y0 - 1});
        if (b.y1 > cut.y1) out.push_back({b.x0, cut.y1 + 1, b.x1, b.y1});
        // The side pieces cover only the rows shared with the cut; the full-width pieces above and
        // below already hold the corners.
        LONG y0 = std::max(b.y0, cut.y0), y1 = std::min(b.y1, cut.y1);
        if (b.x0 < cut.x0) out.push_back({b.x0, y0, cut.x0 - 1, y1});
        if (b.x1 > cut.x1) out.push_back({cut.x1 + 1, y0, b.x1, y1});
    }
    from.swap(out);
}

// Pairs every box of one list with every box of the other. If neither list overlaps itself, the
// result does not either.
std::vector<Box> intersectBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
    std::vector<Box> out;
    for (const Box& x : a)
        for (const Box& y : b) {
            Box i = intersect(x, y);
            if (!i.empty()) out.push_back(i);
        }
    return out;
}

// Adds the corner of the bounds to each rectangle to get absolute boxes. A null region reads as an
// empty list.
std::vector<Box> regionBoxes(const Region* region) {
    std::vector<Box> out;
    if (!region) return out;
    for (const RegionRectangle* r = region->RegionRectangle; r; r = r->Next)
        out.push_back({r->bounds.MinX + region->bounds.MinX, r->bounds.MinY + region->bounds.MinY,
                       r->bounds.MaxX + region->bounds.MinX, r->bounds.MaxY + region->bounds.MinY});
    return out;
}

// Replaces the region's list, skipping empty boxes. The region must not be null; callers check
// that first.
bool setRegionBoxes(Region* region, const std::vector<Box>& boxes) {
    // Make the new list first, so a failure leaves the region as it was.
    RegionRectangle* head = nullptr;
    RegionRectangle* tail = nullptr;
    Box bounds{0, 0, -1, -1};
    for (const Box& b : boxes) {
        if (b.empty()) continue;
        // The full bounds are needed before the first rectangle is stored, hence a separate pass.
        bounds = bounds.empty() ? b : Box{std::min(bounds.x0, b.x0), std::min(bounds.y0, b.y0), std::max(bounds.x1, b.x1), std::max(bounds.y1, b.y1)};
    }
    for (const Box& b : boxes) {
        if (b.empty()) continue;
        auto* r = (RegionRectangle*)AllocMem(sizeof(RegionRectangle), MEMF_CLEAR | MEMF_PUBLIC);
        if (!r) {
            while (head) {
                RegionRectangle* next = head->Next;
                FreeMem(head, sizeof(RegionRectangle));
                head = next;
            }
            return false;
        }
        // Stored relative to the bounds: with bounds starting at x 10, a box starting at x 15 is
        // kept as 5.
        r->bounds = {(WORD)(b.x0 - bounds.x0), (WORD)(b.y0 - bounds.y0), (WORD)(b.x1 - bounds.x0), (WORD)(b.y1 - bounds.y0)};
        r->Prev = tail;
        if (tail) tail->Next = r;
        else head = r;
        tail = r;
    }
    // Frees the old list and zeroes the bounds, so the new values must be set after it.
    ClearRegion(region);
    region->RegionRectangle = head;
    // Zero bounds also describe a single pixel; it is the null list that marks an empty region.
    region->bounds = head ? rectOf(bounds) : Rectangle{0, 0, 0, 0};
    return true;
}

}  // namespace gfx

using namespace gfx;

// Cleared memory is already a valid empty region, with no list and zero bounds.
Region* NewRegion() { return (Region*)AllocMem(sizeof(Region), MEMF_CLEAR | MEMF_PUBLIC); }

void ClearRegion(Region* region) {
    if (!region) return;
    RegionRectangle* r = region->RegionRectangle;
    while (r) {
        RegionRectangle* next = r->Next;
        FreeMem(r, sizeof(RegionRectangle));
        r = next;
    }
    region->RegionRectangle = nullptr;
    region->bounds = {0, 0, 0, 0};
}

// The rectangles are separate allocations and must go before the header that points to them.
void DisposeRegion(Region* region) {
    if (!region) return;
    ClearRegion(region);
    FreeMem(region, sizeof(Region));
}

BOOL OrRectRegion(Region* region, const Rectangle* rect) {
    if (!region || !rect) return FALSE;
    Box add = boxOf(*rect);
    if (add.empty()) return TRUE;
    return setRegionBoxes(region, unite(regionBoxes(region), add));
}

void AndRectRegion(Region* region, const Rectangle* rect) {
    if (!region || !rect) return;
    std::vector<Box> boxes = intersectBoxes(regionBoxes(region), {boxOf(*rect)});
    coalesce(boxes);
    setRegionBoxes(region, boxes);
}

BOOL ClearRectRegion(Region* region, const Rectangle* rect) {
    if (!region || !rect) return FALSE;
    std::vector<Box> boxes = regionBoxes(region);
    subtractBox(boxes, boxOf(*rect));
    coalesce(boxes);
    return setRegionBoxes(region, boxes);
}

BOOL XorRectRegion(Region* region, const Rectangle* rect) {
    if (!region || !rect) return FALSE;
    std::vector<Box> outside = regionBoxes(region);
    std::vector<Box> added{boxOf(*rect)};
    // The added part must be found while outside still holds the whole region. For columns 0 to 9
    // and a rectangle 5 to 14, this leaves 10 to 14, and the next cut leaves 0 to 4.
    for (const Box& b : outside) subtractBox(added, b);
    subtractBox(outside, boxOf(*rect));
    outside.insert(outside.end(), added.begin(), added.end());
    coalesce(outside);
    return setRegionBoxes(region, outside);
}

BOOL OrRegionRegion(const Region* src, Region* dest) {
    if (!src || !dest) return FALSE;
    std::vector<Box> boxes = regionBoxes(dest);
    // Works on copies of both lists, so src and dest may be the same region.
    for (const Box& b : regionBoxes(src)) boxes = unite(boxes, b);
    return setRegionBoxes(dest, boxes);
}

BOOL AndRegionRegion(const Region* src, Region* dest) {
    if (!src || !dest) return FALSE;
    std::vector<Box> boxes = intersectBoxes(regionBoxes(dest), regionBoxes(src));
    coalesce(boxes);
    return setRegionBoxes(dest, boxes);
}

BOOL XorRegionRegion(const Region* src, Region* dest) {
    if (!src || !dest) return FALSE;
    std::vector<Box> a = regionBoxes(dest), b = regionBoxes(src);
    // Each side is cut by the other's uncut boxes, so a and b must stay unchanged through both
    // loops.
    std::vector<Box> onlyA = a, onlyB = b;
    for (const Box& x : b) subtractBox(onlyA, x);
    for (const Box& x : a) subtractBox(onlyB, x);
    onlyA.insert(onlyA.end(), onlyB.begin(), onlyB.end());
    coalesce(onlyA);
    return setRegionBoxes(dest, onlyA);
}
