/*
 * Creates the library's classes from one table and frees them through another. Registration fills
 * library_classes in table order and stops at the first failure, undoing what it has made. Only
 * when all exist does it set the user data that tells apart the classes sharing button_dispatch.
 * Freeing clears each entry, so registration can run again.
 */
#include "classes/classreg.h"

#include "classes/button_class.h"
#include "classes/classfamily.h"
#include "classes/image_class.h"
#include "classes/listview_class.h"
#include "classes/palette_class.h"
#include "layout/classreg.h"
#include "libraries/zarn5/classes.h"

IClass* library_classes[LIBRARY_CLASS_COUNT] = {};

namespace {

// The position of a row in kClasses is its LibraryClass index, so table and enum must keep the
// same order.
struct ClassDef {
    const char* name;
    const char* super;
    HOOKFUNC dispatcher;
    UWORD instance_size;
};

// Registration order.
const ClassDef kClasses[LIBRARY_CLASS_COUNT] = {
    {ZARN_IMAGE_CLASS, "imageclass", image_dispatch, sizeof(BoopsiImageData)},
    {ZARN_BUTTON_CLASS, "gadgetclass", button_dispatch, sizeof(ButtonData)},
    {ZARN_STRING_CLASS, "strgclass", button_dispatch, sizeof(StringData)},
    {ZARN_CHECK_CLASS, "gadgetclass", button_dispatch, sizeof(CheckData)},
    {ZARN_VIEW_CLASS, "gadgetclass", button_dispatch, sizeof(ButtonData)},
    {ZARN_PALETTE_CLASS, "gadgetclass", palette_dispatch, sizeof(PaletteData)},
    {ZARN_FRAME_CLASS, "gadgetclass", button_dispatch, sizeof(ButtonData)},
    {ZARN_GAUGE_CLASS, "gadgetclass", button_dispatch, sizeof(GaugeData)},
    {ZARN_LISTVIEW_CLASS, "gadgetclass", listview_dispatch, sizeof(ListViewData)},
};

// The plain button also uses button_dispatch but has no entry, so its user data is not set here.
const struct {
    LibraryClass index;
    IPTR user_data;
} kFamilyWords[] = {
    {CLASS_STRING_INDEX, CLASS_STRING}, {CLASS_CHECK_INDEX, CLASS_CHECK}, {CLASS_VIEW_INDEX, CLASS_VIEW},
    {CLASS_FRAME_INDEX, CLASS_FRAME},   {CLASS_GAUGE_INDEX, CLASS_GAUGE},
};

// Needs each index exactly once; a class left out would not be freed.
const LibraryClass kFreeOrder[LIBRARY_CLASS_COUNT] = {
    CLASS_LISTVIEW_INDEX, CLASS_BUTTON_INDEX,  CLASS_STRING_INDEX, CLASS_CHECK_INDEX, CLASS_VIEW_INDEX,
    CLASS_FRAME_INDEX,    CLASS_PALETTE_INDEX, CLASS_GAUGE_INDEX,  CLASS_IMAGE_INDEX,
};

}  // namespace

bool register_library_classes(LibData* data) {
    for (int i = 0; i < LIBRARY_CLASS_COUNT; ++i) {
        const ClassDef& def = kClasses[i];
        library_classes[i] = init_class(data, def.name, def.super, def.dispatcher, def.instance_size);
        if (!library_classes[i]) {
            // Entries not reached yet are still null, so the full free order can be run here.
            free_library_classes();
            return false;
        }
    }
    for (const auto& word : kFamilyWords) library_classes[word.index]->cl_UserData = word.user_data;
    return true;
}

void free_library_classes() {
    for (LibraryClass index : kFreeOrder) {
        class_free(library_classes[index]);
        library_classes[index] = nullptr;
    }
}
