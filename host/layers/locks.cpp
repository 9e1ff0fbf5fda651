// Layer info and layer locks, with counters tests read to find unbalanced locking.
#include <mutex>

#include "exec/exec.h"
#include "layers_private.h"

namespace lyr {

// Guards the layer structures with one semaphore per Layer_Info and one per layer, and counts the
// holds. Locking everything takes the info first and then the layers from front to back; unlocking
// runs the other way round. The public calls add null checks and counters on top of the internal
// ones. The mutex returned here is separate from these semaphores and is shared by all
// Layer_Infos.
std::mutex& orderLock() {
    static std::mutex lock;
    return lock;
}

void lockInfo(Layer_Info* li) { ObtainSemaphore(&li->Lock); }
void unlockInfo(Layer_Info* li) { ReleaseSemaphore(&li->Lock); }

void lockLayer(Layer* layer) {
    ObtainSemaphore(&layer->Lock);
    // Counted after the semaphore is obtained, and uncounted before it is released, so LockCount
    // changes only while the layer is held.
    ++layer->LockCount;
}

void unlockLayer(Layer* layer) {
    --layer->LockCount;
    ReleaseSemaphore(&layer->Lock);
}

void lockAll(Layer_Info* li) {
    lockInfo(li);
    for (Layer* l = li->top_layer; l; l = l->back) lockLayer(l);
}

void unlockAll(Layer_Info* li) {
    // The layers are the same ones: the list changes only while they are all held.
    Layer* last = li->top_layer;
    while (last && last->back) last = last->back;
    // Walks along the front links from the last layer, the reverse of the order in lockAll. The
    // info lock goes last, after the final step through the list.
    for (Layer* l = last; l; l = l->front) unlockLayer(l);
    unlockInfo(li);
}

}  // namespace lyr

using namespace lyr;

// Wipes the whole structure, so it must not be used on one that still has layers or is locked. The
// semaphore and list head are set up after the wipe, which would otherwise undo them.
void InitLayers(Layer_Info* li) {
    if (!li) return;
    *li = Layer_Info{};
    InitSemaphore(&li->Lock);
    NewMinList(&li->gs_Head);
    li->Flags = NEWLAYERINFO_CALLED;
}

Layer_Info* NewLayerInfo() {
    auto* li = (Layer_Info*)AllocVec(sizeof(Layer_Info), MEMF_CLEAR | MEMF_PUBLIC);
    if (li) InitLayers(li);
    return li;
}

// Frees the structure alone. Its layers must be deleted before, since each still points to it
// through LayerInfo.
void DisposeLayerInfo(Layer_Info* li) { FreeVec(li); }

void LockLayerInfo(Layer_Info* li) {
    if (!li) return;
    lockInfo(li);
    ++li->LockInfoCount;
}

void UnlockLayerInfo(Layer_Info* li) {
    if (!li || li->LockInfoCount <= 0) return;  // an unmatched unlock would free someone else's hold
    --li->LockInfoCount;
    unlockInfo(li);
}

void LockLayers(Layer_Info* li) {
    if (!li) return;
    lockAll(li);
    ++li->LockLayersCount;
}

void UnlockLayers(Layer_Info* li) {
    if (!li || li->LockLayersCount <= 0) return;
    // Lowered while the locks are still held; after unlockAll another task could be changing the
    // same counter.
    --li->LockLayersCount;
    unlockAll(li);
}

void LockLayer(LONG dummy, Layer* layer) {
    (void)dummy;
    if (layer) lockLayer(layer);
}

void UnlockLayer(Layer* layer) {
    if (layer && layer->LockCount > 0) unlockLayer(layer);
}

void LockLayerRom(Layer* layer) { LockLayer(0, layer); }
void UnlockLayerRom(Layer* layer) { UnlockLayer(layer); }

LONG host_layerinfo_lock_count(const Layer_Info* li) { return li ? li->LockInfoCount : 0; }
LONG host_layers_lock_count(const Layer_Info* li) { return li ? li->LockLayersCount : 0; }
LONG host_layer_lock_count(const Layer* layer) { return layer ? layer->LockCount : 0; }
