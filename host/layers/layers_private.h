// Internals of the host layers: each layer's visible and hidden parts and its backing store.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "../graphics/gfx_private.h"

namespace lyr {

using gfx::Box;

struct LayerState {
    RastPort rastport;              // the layer's own rast port (Layer.rp)
    BitMap* backing = nullptr;      // smart layers: the whole layer's picture, layer coordinates
    std::vector<Box> visible;       // screen coordinates: what shows
    std::vector<Box> hidden;        // screen coordinates: the rest of the layer
    std::vector<ClipRect> clips;    // the list Layer.ClipRect points into
};

inline LayerState* stateOf(const Layer* layer) { return (LayerState*)layer->HostData; }
inline Box boundsOf(const Layer* l) { return gfx::boxOf(l->bounds); }
inline LONG widthOf(const Layer* l) { return l->bounds.MaxX - l->bounds.MinX + 1; }
inline LONG heightOf(const Layer* l) { return l->bounds.MaxY - l->bounds.MinY + 1; }

// The lock order of the platform: the layer info first, then layers front to back.
void lockInfo(Layer_Info* li);
void unlockInfo(Layer_Info* li);
void lockLayer(Layer* layer);
void unlockLayer(Layer* layer);
void lockAll(Layer_Info* li);
void unlockAll(Layer_Info* li);

// Changes of the layer order and bounds are also made under this short lock, so WhichLayer can
// read them without the layer locks (it is called while other locks are held).
std::mutex& orderLock();

// Re-arrange the layers of li: `change` moves, sizes, re-orders, adds or removes layers; then
// pictures are carried along, uncovered parts repaired from backing stores or back-filled and
// damaged, and every layer's clip rectangles rebuilt. `created` is a layer new in this change
// (back-filled, not damaged). `removed`, when set, was taken out by the change and is gone.
// Returns the result of `change` (FALSE: nothing was changed).
bool rearrange(Layer_Info* li, const std::function<bool()>& change, Layer* created, Layer* removed);

// Rebuild a layer's ClipRect list from its parts, its clip region and, while it is updating, its damage.
void rebuildClipRects(Layer* layer);

}  // namespace lyr
