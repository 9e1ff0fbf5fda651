// Building an object list: definitions placed by the coordinate model, texts and areas prepared
// for drawing, gadgets made from the library's classes or from gadtools and added to the window.
#include "core/libdata.h"
#include "core/memhandles.h"
#include "graphics/graphics.h"
#include "intuition/gadgetclass.h"
#include "intuition/icclass.h"
#include "intuition/imageclass.h"
#include "intuition/intuition_protos.h"
#include "layout/edithook.h"
#include "layout/objects.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/layout.h"
#include "utility/utility.h"

#include <cstring>

namespace {

// A bit in the library's own flags that gives thin borders to every gadget whose maker asks
// thin_borders(), whatever its definition says.
constexpr ULONG kLibraryThinBorders = 0x200;

// One of two tags (or words), by a condition.
constexpr ULONG pick(bool condition, ULONG yes, ULONG no) { return condition ? yes : no; }

TextFont* window_font(Window* window) { return window->RPort ? window->RPort->Font : nullptr; }

// The text of a definition: a string pointer, or a catalog string of the window's locale.
const char* definition_text(WindowData* data, const ObjectDef* def) {
    if (!def->gadget_text) return nullptr;
    if (def->flags & ZOF_LiteralText) return reinterpret_cast<const char*>(def->gadget_text);
    return L_GetString(data->locale, (LONG)def->gadget_text);
}

// The copy belongs to the object's memory, so prepare_text() can cut the underscore out of it
// without touching the catalog or the definition. NULL without memory; the object then goes on
// without a text.
char* copy_text(GL_Object* object, const char* text) {
    size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(alloc_object_memory(object, (ULONG)len + 1));
    if (copy) std::memcpy(copy, text, len + 1);
    return copy;
}

void place_object(Window* window, ObjectList* list, const ObjectDef* def, GL_Object* previous, GL_Object* object) {
    WindowData* data = DATA(window);
    ULONG flags = data->flags & ZWF_GrowToFit;
    // ZOA_RelativeTo wins over ZOA_InsideArea when a definition has both. Only the second one
    // switches the calculation to the inside of the target.
    TagItem* tag = FindTagItem(ZOA_RelativeTo, def->taglist);
    if (!tag) {
        tag = FindTagItem(ZOA_InsideArea, def->taglist);
        if (tag) flags = ZCOD_InsideParent;
    }
    GL_Object* target = nullptr;
    if (tag) {
        target = L_GetObject(list, (ULONG)tag->ti_Data);
        // The list being built is searched first, then the window's lists from the first on, so a
        // definition can refer to objects added by an earlier call.
        if (!target) target = L_GetObject(first_object_list(window), (ULONG)tag->ti_Data);
    }
    // When the target is not found, the inside flag must go too, as there is no parent to be
    // inside of; the object is then placed like one without either tag.
    if (!target) flags = data->flags & ZWF_GrowToFit;
    ConfigWindow pos{def->char_dims, def->fine_dims};
    IBox box{};
    L_CalcObjectDims(window, window_font(window), &pos, &box, previous, flags, object, target);
    object->dims = box;
    object->char_dims = def->char_dims;
    object->fine_dims = def->fine_dims;
}

// Key letter and pixel position of a text or area's text inside its box.
void prepare_text(Window* window, GL_Object* object, const ObjectDef* def) {
    const IBox& b = object->dims;
    RastPort* rp = window->RPort;
    IBox* text_pos = object->type == ZOT_Text ? &object->gl_info.text.text_pos : &AREA(object).text_pos;
    // -1 means that no character is underlined; 0 would be the first one.
    if (object->type == ZOT_Text) object->gl_info.text.uscore_pos = -1;
    if (!object->text) {
        *text_pos = b;
    } else {
        if (object->type == ZOT_Text && !(object->flags & ZOF_Default)) {
            // The last underscore marks the key. "Sa_ve" becomes "Save" with uscore_pos 2, the
            // place of the 'v'. The parts overlap, hence memmove(), and the length includes the
            // closing zero.
            if (char* us = std::strrchr(object->text, '_')) {
                object->gl_info.text.uscore_pos = (WORD)(us - object->text);
                std::memmove(us, us + 1, std::strlen(us + 1) + 1);
            }
        }
        // Measured after the underscore is gone, or the text would be placed as if it were one
        // character wider.
        WORD len = TextLength(rp, object->text, (ULONG)std::strlen(object->text));
        WORD left = b.Left;
        WORD top = b.Top;
        // In a box at 10 with width 100, a text 40 wide starts at 70 when right-aligned and at 40
        // when centred. Right wins if both flags are set, and only areas centre vertically as
        // well.
        if (object->flags & ZOF_TextRight) {
            left = (WORD)(b.Left + b.Width - len);
        } else if (object->flags & ZOF_TextCentre) {
            left = (WORD)(b.Left + (b.Width - len) / 2);
            if (object->type == ZOT_Area) top = (WORD)(b.Top + (b.Height - rp->TxHeight) / 2);
        }
        *text_pos = IBox{left, top, len, (WORD)rp->TxHeight};
    }
    if (object->type == ZOT_Text) object->gl_info.text.base_pos = (WORD)(text_pos->Top + rp->TxBaseline);
    DrawInfo* dri = DATA(window)->drawinfo;
    if (dri) {
        // For texts and areas object_kind is an index into the screen's pens. An index past the
        // end of the table falls back to the text pen.
        object->fg = (UBYTE)dri->dri_Pens[object->object_kind < dri->dri_NumPens ? object->object_kind : (UWORD)TEXTPEN];
        object->bg = (UBYTE)dri->dri_Pens[BACKGROUNDPEN];
    }
    // The object owns this clone; clear_record() frees it.
    if (FindTagItem(ZOA_KeepTags, def->taglist)) object->tags = CloneTagItems(def->taglist);
}

void prepare_area(Window* window, GL_Object* object) {
    // A titled area grows by half the font height. With a font height of 8, a box 40 high becomes
    // 44. If Top is POS_RIGHT_JUSTIFY it also moves from 100 to 96, which keeps its bottom edge at
    // 140. This must happen before prepare_text(), which places the title in the final box.
    if ((object->flags & ZOF_Titled) && object->char_dims.Height >= 0) {
        WORD half = (WORD)(window->RPort->TxHeight / 2);
        object->dims.Height = (WORD)(object->dims.Height + half);
        if (object->char_dims.Top == POS_RIGHT_JUSTIFY) object->dims.Top = (WORD)(object->dims.Top - half);
    }
    AREA(object).area_pos = object->dims;
    AREA(object).frametype = (object->flags & ZOF_DropBoxFrame) ? BBFT_ICONDROPBOX : BBFT_BUTTON;
}

// Runs the definition's layout hooks on the copy of its tags, until one leaves its item alone.
void run_layout_hooks(Window* window, TagItem* tags) {
    TagItem* previous = nullptr;
    // A hook is expected to turn its item into another tag, and the search then starts again from
    // the top to find the next one. If the same item turns up twice, the hook left it alone and
    // the loop ends, so hooks behind it do not run.
    for (TagItem* item = FindTagItem(ZOA_LayoutHook, tags); item && item != previous;
         item = FindTagItem(ZOA_LayoutHook, tags)) {
        Hook hook{};
        // The tag holds the function's address, not a Hook, so a temporary one is built around it.
        // The function gets the window as object and the tag item as message.
        hook.h_Entry = reinterpret_cast<HOOKFUNC>(item->ti_Data);
        previous = item;
        if (hook.h_Entry) CallHookPkt(&hook, window, item);
    }
}

UBYTE key_from_label(const char* label) {
    const char* us = label ? std::strchr(label, '_') : nullptr;
    // 0 stands for no key, which matches_ordinary() checks before comparing. Capitals are lowered
    // because the pressed key is too: "_Open" gives 'o'.
    if (!us) return 0;
    unsigned char c = (unsigned char)us[1];
    return (UBYTE)((c >= 'A' && c <= 'Z') ? c + 32 : c);
}

void read_choices(WindowData* data, GL_Object* object, TagItem* tags) {
    UWORD kind = object->object_kind;
    GL_GadgetInfo& g = object->gl_info.gadget;
    if (kind == MX_KIND || kind == CYCLE_KIND) {
        // Without label numbers choice_max stays 0, and keys will not step the gadget.
        TagItem* ids = FindTagItem(ZOA_LabelIds, tags);
        if (!ids) return;
        const ULONG* id = reinterpret_cast<const ULONG*>(ids->ti_Data);
        ULONG n = 0;
        while (id && id[n]) ++n;
        // The item is rewritten in place from catalog numbers to a gadtools label array, which
        // works because tags is a clone of the definition's list.
        ids->ti_Tag = kind == MX_KIND ? (ULONG)GTMX_Labels : (ULONG)GTCY_Labels;
        // One entry more than there are labels, for the NULL that ends the array. It lies in the
        // object's memory because the gadget goes on using it after the tags are freed.
        auto* labels = static_cast<const char**>(alloc_object_memory(object, (ULONG)((n + 1) * sizeof(char*))));
        ids->ti_Data = (IPTR)labels;
        if (!labels) return;
        for (ULONG i = 0; i < n; ++i) labels[i] = L_GetString(data->locale, (LONG)id[i]);
        g.choice_max = (WORD)n;
    } else if (kind == SLIDER_KIND) {
        g.choice_min = (WORD)GetTagData(GTSL_Min, 0, tags);
        // GTSL_Max is the last valid level, while choice_max is one past it: the default 15 gives
        // 16.
        g.choice_max = (WORD)(GetTagData(GTSL_Max, 15, tags) + 1);
    } else if (TagItem* range = FindTagItem(ZOA_ChoiceRange, tags)) {
        // Both limits are packed into one value, the lower in the low word and the end in the high
        // word: 0x000A0002 gives 2 and 10, so the choices run from 2 to 9.
        g.choice_min = (WORD)(range->ti_Data & 0xFFFF);
        g.choice_max = (WORD)((range->ti_Data >> 16) & 0xFFFF);
    }
}

// The edit hook of a string kind; kinds 121 and 123 become plain string fields.
bool prepare_string_field(GL_Object* object, TagItem* tags, HookData** hook_out) {
    UWORD kind = object->object_kind;
    // Other kinds need no hook, and that counts as success.
    if (kind != INTEGER_KIND && kind != STRING_KIND && kind != ZK_HotKey && kind != ZK_ReadOnly) return true;
    ULONG flags = 0;
    if (GetTagData(ZOA_NoNextActive, 0, tags)) flags |= ZHF_NoNextActive;
    if (GetTagData(ZOA_FileNameOnly, 0, tags)) flags |= ZHF_FileNameOnly;
    if (kind == INTEGER_KIND || GetTagData(ZOA_Integer, 0, tags)) flags |= ZHF_Integer;
    if (GetTagData(ZOA_UpperCase, 0, tags)) flags |= ZHF_UpperCase;
    if (kind == ZK_ReadOnly) flags |= ZHF_ReadOnly;
    if (kind == ZK_HotKey) flags |= ZHF_HotKey;
    if (TagItem* secure = FindTagItem(ZOA_Secure, tags); secure && secure->ti_Data) {
        flags |= ZHF_Secure;
        // The tag is renamed in place, so its non-zero value now switches the string gadget to
        // replace mode.
        secure->ti_Tag = STRINGA_ReplaceMode;
    }
    // Part of the object's memory because the gadget points to it for as long as it lives.
    auto* hook = static_cast<HookData*>(alloc_object_memory(object, sizeof(HookData)));
    if (hook) {
        init_edit_hook(hook, 0, flags, tags);
        object->flags2 = (UBYTE)flags;
    }
    bool special = kind == ZK_HotKey || kind == ZK_ReadOnly;
    // Only after the flags are worked out, as they depend on the original kind. library_class()
    // must then see STRING_KIND to choose the string class.
    if (special) object->object_kind = STRING_KIND;
    *hook_out = hook;
    // Hot key and read-only fields get their behaviour from the hook alone, so they fail without
    // it. Plain string and integer fields can do without.
    return hook || !special;
}

// Any one source is enough: the object's flag, the tag or the library setting. String fields and
// list views pass honour_flag as false and so ignore the object's flag, but still follow the other
// two.
bool thin_borders(const GL_Object* object, const TagItem* tags, bool honour_flag) {
    const LibData* ld = zarn_libdata();
    return (honour_flag && (object->flags & ZOF_ThinBorders)) || GetTagData(ZGA_ThinBorders, 0, tags) ||
           (ld && (ld->flags & kLibraryThinBorders));
}

struct ClassChoice {
    const char* name;
    bool relverify;
};

// The library class of a kind, or NULL for the gadtools kinds.
const char* library_class(UWORD kind) {
    // The result decides who makes the gadget: build_gadget() sends every kind that gives NULL
    // here to gadtools.
    switch (kind) {
        case BUTTON_KIND:
        case ZK_Glyph:
        case ZK_FontButton:
        case ZK_DirButton:
        case ZK_FileButton: return ZARN_BUTTON_CLASS;
        case ZK_Frame: return ZARN_FRAME_CLASS;
        case CHECKBOX_KIND: return ZARN_CHECK_CLASS;
        case INTEGER_KIND:
        case STRING_KIND: return ZARN_STRING_CLASS;
        case NUMBER_KIND:
        case TEXT_KIND: return ZARN_VIEW_CLASS;
        case PALETTE_KIND: return ZARN_PALETTE_CLASS;
        case ZK_ListView: return ZARN_LISTVIEW_CLASS;
        default: return nullptr;
    }
}

Gadget* make_library_gadget(ObjectList* list, GL_Object* object, const ObjectDef* def, TagItem* tags, HookData* hook) {
    UWORD kind = object->object_kind;
    const IBox& b = object->dims;
    ULONG label_place = object->flags & 0x17;
    bool button_kind = kind == BUTTON_KIND || kind == ZK_Frame;
    bool image_button = kind == ZK_Glyph || kind == ZK_FontButton || kind == ZK_DirButton || kind == ZK_FileButton;
    if (image_button) {
        // Made before the tag array, which refers to it, and kept in the record so that
        // clear_record() can dispose of it if the gadget fails.
        object->gl_info.gadget.image = NewObject(nullptr, ZARN_IMAGE_CLASS, IA_Width, (IPTR)b.Width, IA_Height,
                                                 (IPTR)b.Height, ZIA_Type, (IPTR)IM_DRAWER, TAG_DONE);
        object->data_ptr = GetTagData(ZOA_DefaultPath, 0, def->taglist);
        label_place = 1;
    }
    bool thin = kind == ZK_ListView ? false : thin_borders(object, tags, kind != INTEGER_KIND && kind != STRING_KIND);
    bool thin_list = kind == ZK_ListView && thin_borders(object, tags, false);
    // One array serves all kinds: an entry that does not apply gets TAG_IGNORE in place of its
    // tag. Number and text views have no GA_RelVerify, so they send no release message. TAG_MORE
    // chains the definition's own tags behind these.
    TagItem own[] = {
        {GA_Left, (IPTR)b.Left},
        {GA_Top, (IPTR)b.Top},
        {GA_Width, (IPTR)b.Width},
        {GA_Height, (IPTR)b.Height},
        {GA_ID, object->id},
        {GA_UserData, (IPTR)def},
        {GA_Text, (IPTR)object->text},
        {ZGA_Font, (IPTR)&list->attr},
        {pick(kind == NUMBER_KIND || kind == TEXT_KIND, TAG_IGNORE, GA_RelVerify), TRUE},
        {pick(button_kind || kind == PALETTE_KIND, GA_Immediate, TAG_IGNORE),
         (IPTR)(kind == PALETTE_KIND || (object->flags & ZOF_Raised))},
        {pick(kind == ZK_ListView, ZLV_ThinBorders, ZGA_ThinBorders), (IPTR)(thin || thin_list)},
        {pick(button_kind, ZBA_Bold, TAG_IGNORE), (IPTR)((object->flags & ZOF_Default) != 0)},
        {pick(kind == PALETTE_KIND || kind == ZK_ListView, TAG_IGNORE, ZBA_LabelPlace), label_place},
        {pick(hook, STRINGA_EditHook, TAG_IGNORE), (IPTR)hook},
        {pick(image_button, GA_Image, TAG_IGNORE), (IPTR)object->gl_info.gadget.image},
        {pick(image_button, TAG_IGNORE, ICA_TARGET), ICTARGET_IDCMP},
        {TAG_MORE, (IPTR)tags},
    };
    if (image_button && !object->gl_info.gadget.image) return nullptr;
    return reinterpret_cast<Gadget*>(NewObjectA(nullptr, library_class(kind), own));
}

Gadget* make_gadtools_gadget(GL_Object* object, const NewGadget& ng, TagItem* tags) {
    // Gadtools needs this invisible gadget at the head of the chain. Its pointer goes straight
    // into the record, so it can be freed even if CreateGadgetA() fails, and a set context later
    // tells gadtools gadgets from library ones.
    Gadget* last = CreateContext(&object->gl_info.gadget.context);
    TagItem own[] = {
        {GT_Underscore, '_'}, {GTCB_Scaled, TRUE}, {GTMX_Scaled, TRUE}, {GTMX_Spacing, 2}, {TAG_MORE, (IPTR)tags},
    };
    return CreateGadgetA(object->object_kind, last, &ng, own);
}

// Removes everything a gadget record holds so it can take the next definition.
void clear_record(GL_Object* object) {
    // Gadgets and image go before the object's memory, which holds the labels they may still refer
    // to. The original text is only forgotten, as it belongs to the catalog or the definition. The
    // box is kept because the next placement reads it.
    GL_GadgetInfo& g = object->gl_info.gadget;
    if (g.context) FreeGadgets(g.context);
    DisposeObject(g.image);
    L_FreeMemHandle(object->memory);
    FreeTagItems(object->tags);
    object->memory = nullptr;
    object->tags = nullptr;
    object->text = nullptr;
    object->original_text = nullptr;
    std::memset(&object->gl_info, 0, sizeof(object->gl_info));
}

// Appends a copy of the definition's extra image, centred, to the gadget's render images.
void add_extra_image(GL_Object* object, Gadget* gadget, const ObjectDef* def) {
    auto* image = reinterpret_cast<Image*>(GetTagData(ZOA_ExtraImage, 0, def->taglist));
    if (!image) return;
    // A copy is needed because position and link are changed below, while the definition's image
    // may serve other gadgets too.
    auto* copy = static_cast<Image*>(alloc_object_memory(object, sizeof(Image)));
    if (!copy) return;
    *copy = *image;
    // An image 16 wide in a gadget 40 wide starts at 12.
    copy->LeftEdge = (WORD)((gadget->Width - image->Width) / 2);
    copy->TopEdge = (WORD)((gadget->Height - image->Height) / 2);
    copy->NextImage = nullptr;
    // Appended at the end, so it is drawn over the gadget's own images; with none there it becomes
    // the first.
    Image** link = reinterpret_cast<Image**>(&gadget->GadgetRender);
    while (*link) link = &(*link)->NextImage;
    *link = copy;
    gadget->Flags |= GFLG_GADGIMAGE;
}

ULONG chain_length(Gadget* first, Gadget* last) {
    // Counts both ends: from A over B to C gives 3, and a chain whose first is also its last gives
    // 1.
    ULONG n = 1;
    for (Gadget* g = first; g && g != last; g = g->NextGadget) ++n;
    return n;
}

// A library gadget brings its children linked behind it (the list view's scroller and arrows).
ULONG library_chain_length(Gadget* gadget) {
    // Right only before AddGList(): once the gadget is in the window, the links could lead on to
    // gadgets that are not its children.
    ULONG n = 1;
    for (Gadget* g = gadget->NextGadget; g; g = g->NextGadget) ++n;
    return n;
}

// Makes the gadget of a definition; false leaves the record empty.
bool build_gadget(Window* window, ObjectList* list, GL_Object* object, const ObjectDef* def, Gadget** first_added) {
    WindowData* data = DATA(window);
    NewGadget ng{object->dims.Left, object->dims.Top, object->dims.Width, object->dims.Height,
                 object->text, &list->attr, object->id, def->flags & 0xFFFF, data->visinfo,
                 const_cast<ObjectDef*>(def)};
    // Hooks, choices and string fields all rewrite tags, so they work on a clone and the
    // definition can be used again.
    TagItem* tags = CloneTagItems(def->taglist);
    run_layout_hooks(window, tags);
    // Read after the hooks have run, so a hook can still supply or change the label.
    if (TagItem* key = FindTagItem(ZOA_KeyLabel, tags))
        object->key = key_from_label(L_GetString(data->locale, (LONG)key->ti_Data));
    read_choices(data, object, tags);
    HookData* hook = nullptr;
    bool made_hook = prepare_string_field(object, tags, &hook);
    // 0xFFFF means no linked object. usable_object() follows this number when a requester button
    // is disabled.
    object->control_id = (UWORD)GetTagData(ZOA_LinkedObject, 0xFFFF, tags);
    Gadget* gadget = nullptr;
    if (made_hook) {
        gadget = library_class(object->object_kind) ? make_library_gadget(list, object, def, tags, hook)
                                                    : make_gadtools_gadget(object, ng, tags);
    }
    // Decided only after the gadget is made, because its maker reads the tags. Kept tags now
    // belong to the object, and clear_record() frees them if the gadget failed.
    if (FindTagItem(ZOA_KeepTags, tags))
        object->tags = tags;
    else
        FreeTagItems(tags);
    if (!gadget) {
        clear_record(object);
        return false;
    }
    GL_GadgetInfo& g = object->gl_info.gadget;
    g.gadget = gadget;
    // For gadtools the chain starts at the context, which goes into the window along with the
    // rest.
    Gadget* first = g.context ? g.context : gadget;
    g.components = g.context ? chain_length(first, gadget) : library_chain_length(gadget);
    add_extra_image(object, gadget, def);
    if (object->flags & ZOF_Toggle) gadget->Activation |= GACT_TOGGLESELECT;
    // For string fields data is the address of the gadget's own buffer, so it follows what the
    // user types.
    if (object->object_kind == STRING_KIND && gadget->SpecialInfo)
        g.data = (IPTR) static_cast<StringInfo*>(gadget->SpecialInfo)->Buffer;
    // Position -1 adds at the end of the window's gadgets. The count keeps the context or the
    // children together with their gadget.
    AddGList(window, first, (ULONG)-1, (LONG)g.components, nullptr);
    // Only the first gadget of the whole list is noted; L_AddObjectList() draws from there on.
    if (!*first_added) *first_added = first;
    return true;
}

bool build_object(Window* window, ObjectList* list, GL_Object* object, const ObjectDef* def, GL_Object* previous,
                  Gadget** first_added) {
    WindowData* data = DATA(window);
    object->type = def->type;
    object->flags = def->flags;
    object->id = def->gadgetid;
    object->object_kind = def->object_kind;
    object->control_id = 0xFFFF;
    if (const char* text = definition_text(data, def)) {
        // The uncut source is kept beside the copy, which may lose its underscore.
        object->original_text = text;
        object->text = copy_text(object, text);
    }
    // The box must be known first, since all the preparation below works from it.
    place_object(window, list, def, previous, object);
    switch (def->type) {
        case ZOT_Area: prepare_area(window, object); [[fallthrough]];
        case ZOT_Text: prepare_text(window, object, def); return true;
        case ZOT_Gadget: return build_gadget(window, list, object, def, first_added);
        // An unknown type gives no object; the emptied record is used again for the next
        // definition.
        default: clear_record(object); return false;
    }
}

void append_object(ObjectList* list, GL_Object* object) {
    GL_Object** link = &list->firstobject;
    while (*link) link = &(*link)->next;
    *link = object;
}

void drop_unused(ObjectList* list, GL_Object* unused) {
    if (!unused) return;
    // The record was linked before it was built, so it must leave the list before its memory is
    // freed.
    for (GL_Object** link = &list->firstobject; *link; link = &(*link)->next) {
        if (*link == unused) {
            *link = unused->next;
            break;
        }
    }
    L_FreeMemH(unused);
}

}  // namespace

// Makes the gadgets, texts and areas of a definition array in a configuration window, lays them
// out in its font and adds them to the window, linked after its other object lists.
// window: a configuration window; objects: the definitions, ending with type 0.
// Returns the object list (even when some definitions gave no object), or NULL without memory or
// for NULL arguments.
extern "C" ObjectList* L_AddObjectList(Window* window, ObjectDef* objects) {
    WindowData* data = window ? window_data(window) : nullptr;
    if (!data || !objects) return nullptr;
    auto* list = static_cast<ObjectList*>(L_AllocMemH(data->memory, sizeof(ObjectList)));
    if (!list) return nullptr;
    list->window = window;
    // The list keeps the font description itself because its gadgets are given a pointer to it.
    AskFont(window->RPort, &list->attr);
    AddTail(&data->object_list, reinterpret_cast<Node*>(&list->node));

    GL_Object* previous = nullptr;
    GL_Object* unused = nullptr;
    GL_Object* tail = nullptr;
    Gadget* first_added = nullptr;
    for (const ObjectDef* def = objects; def->type != ZOT_End; ++def) {
        if (def->type == ZOT_Skip) continue;
        // A record whose definition failed is still linked at the end of the list, so the next
        // definition takes it over and no gap arises.
        GL_Object* object = unused;
        if (!object) {
            object = static_cast<GL_Object*>(L_AllocMemH(data->memory, sizeof(GL_Object)));
            // Out of memory ends the loop, but the objects made so far stay and the list is still
            // returned.
            if (!object) break;
            if (tail)
                tail->next = object;
            else
                append_object(list, object);
            tail = object;
        } else {
            // The failed record is also the previous object: the next placement still reads its box.
            const IBox box = object->dims;
            // Nothing is lost here: each failure in build_object() has gone through
            // clear_record(), and as the last record it has no successor to keep.
            std::memset(object, 0, sizeof(GL_Object));
            object->dims = box;
        }
        unused = build_object(window, list, object, def, previous, &first_added) ? nullptr : object;
        // Set after a failure too, so the next object is placed after the box the failed one would
        // have had. Skipped definitions leave it unchanged.
        previous = object;
    }
    // Done before the drawing, so that no empty record is left in the list when it is refreshed.
    drop_unused(list, unused);
    L_RefreshObjectList(window, list);
    if (first_added) {
        // This list's gadgets were added at the end, so drawing from the first of them to the end
        // covers them all. Gadtools then needs its own refresh call to finish its gadgets.
        RefreshGList(first_added, window, nullptr, -1);
        GT_RefreshWindow(window, nullptr);
    }
    return list;
}
