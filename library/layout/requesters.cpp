// The requester buttons: the file, directory and font requesters run from a button and feeding
// the string fields linked to it.
#include "core/libdata.h"
#include "dos/dos.h"
#include "intuition/intuition_protos.h"
#include "layout/objects.h"
#include "layout/values.h"
#include "layout/windowdata.h"
#include "libraries/asl.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/layout.h"
#include "utility/utility.h"

#include <cstdlib>
#include <cstring>

namespace {

// Both sizes count the terminating zero, so a path keeps at most 255 characters and a file name at
// most 31.
constexpr size_t kPathSize = 256;
constexpr size_t kFileSize = 32;

// Cuts src to size - 1 characters and terminates the result; a NULL src gives an empty string.
// size must be at least 1, because size - 1 would wrap at 0.
void copy_bounded(char* dest, const char* src, size_t size) {
    if (!src) src = "";
    size_t len = std::strlen(src);
    if (len > size - 1) len = size - 1;
    std::memcpy(dest, src, len);
    dest[len] = '\0';
}

// The gadget value is reinterpreted as a string pointer, so id must name a field whose value is
// text.
const char* field_text(ObjectList* list, UWORD id) {
    return reinterpret_cast<const char*>(L_GetGadgetValue(list, id));
}

char* library_string(LONG id) {
    LibData* ld = zarn_libdata();
    return L_GetString(ld ? &ld->locale : nullptr, id);
}

// Edits the message in place, so whoever handles it next sees a gadget-up from the linked field
// instead of the button.
void rewrite_as_gadget_up(IntuiMessage* msg, GL_Object* field) {
    msg->Class = IDCMP_GADGETUP;
    msg->IAddress = GADGET(field);
}

}  // namespace

// The button's control_id names the field that supplies the starting path and receives the choice.
// The file requester must already exist in the window data, as it is not made here. Cancelling
// leaves both field and message untouched.
void run_file_button(ObjectList* list, GL_Object* object, IntuiMessage* msg) {
    GL_Object* field = L_GetObject(list, object->control_id);
    WindowData* data = window_data(list->window);
    if (!msg || !field || !data || !data->request) return;
    char path[kPathSize];
    char file[kFileSize] = "";
    copy_bounded(path, field_text(list, field->id), sizeof(path));
    if (!path[0] && object->data_ptr) copy_bounded(path, reinterpret_cast<const char*>(object->data_ptr), sizeof(path));
    // Directory kinds keep the whole path as the drawer and leave the file name empty.
    bool directory = object->object_kind == ZK_DirButton || object->object_kind == ZK_DirReqButton;
    if (!directory) {
        // part points into path, so the name is copied out before the cut: "Work:docs/a.txt" gives
        // the file "a.txt" and the drawer "Work:docs/".
        char* part = FilePart(path);
        copy_bounded(file, part, sizeof(file));
        *part = '\0';
    }
    TagItem tags[] = {
        {ASLFR_Window, (IPTR)list->window},
        {ASLFR_TitleText, (IPTR)library_string(directory ? 102 : 101)},
        {ASLFR_InitialFile, (IPTR)file},
        {ASLFR_InitialDrawer, (IPTR)path},
        {ASLFR_Flags1, (IPTR)((object->flags & ZOF_KeyControl) ? (ULONG)FRF_DOSAVEMODE : 0)},
        {ASLFR_Flags2, (IPTR)(directory ? (ULONG)FRF_DRAWERSONLY : 0)},
        {ASLFR_SleepWindow, TRUE},
        {TAG_DONE, 0},
    };
    if (!AslRequest(data->request, tags)) return;
    char chosen[kPathSize];
    copy_bounded(chosen, data->request->fr_Drawer, sizeof(chosen));
    AddPart(chosen, data->request->fr_File ? data->request->fr_File : "", sizeof(chosen));
    L_SetGadgetValue(list, field->id, (IPTR)chosen);
    rewrite_as_gadget_up(msg, field);
}

namespace {

// The name and size of a font default written as "name/size".
void split_default(const char* def, char* name, size_t name_size, LONG* size) {
    char buffer[kPathSize];
    copy_bounded(buffer, def, sizeof(buffer));
    // With "topaz.font/11" the cut lands on the slash. The size, 11, is read from behind it first,
    // since the terminator written there afterwards would hide it.
    char* cut = PathPart(buffer);
    *size = std::atoi(*cut ? cut + 1 : cut);
    *cut = '\0';
    copy_bounded(name, buffer, name_size);
}

// A size field that is a string field takes the size as text: a number given as its text would
// be read as a string pointer.
void set_size_field(ObjectList* list, GL_Object* field, UWORD size) {
    if (field->object_kind != STRING_KIND) {
        L_SetGadgetValue(list, field->id, size);
        return;
    }
    // Digits are written backwards from the end. The largest UWORD, 65535, needs five digits and a
    // terminator, so eight bytes suffice; the do loop makes 0 come out as "0".
    char text[8];
    char* p = text + sizeof(text) - 1;
    *p = '\0';
    do {
        *--p = (char)('0' + size % 10);
        size = (UWORD)(size / 10);
    } while (size && p > text);
    L_SetGadgetValue(list, field->id, (IPTR)p);
}

// Made on first use and kept in the window data for later calls. A failed allocation leaves the
// pointer NULL, so the next call tries again.
FontRequester* font_requester(Window* window, WindowData* data) {
    if (!data->font_request) {
        LONG h = window->WScreen ? window->WScreen->Height : 0;
        // Five eighths of the screen height: 256 gives 32 + 128 = 160.
        data->font_request = static_cast<FontRequester*>(
            AllocAslRequestTags(ASL_FontRequest, ASLFO_InitialHeight, (IPTR)(h / 8 + h / 2), TAG_DONE));
    }
    return data->font_request;
}

}  // namespace

void run_font_button(ObjectList* list, GL_Object* object, IntuiMessage* msg) {
    GL_Object* name_field = L_GetObject(list, object->control_id);
    // The size field must have the id right after the name field's. A control_id of 65535 asks for
    // 65536, which L_GetObject refuses.
    GL_Object* size_field = L_GetObject(list, (ULONG)object->control_id + 1);
    WindowData* data = window_data(list->window);
    if (!msg || !name_field || !size_field || !data) return;
    char name[kPathSize];
    copy_bounded(name, field_text(list, name_field->id), sizeof(name));
    auto* size_info = GADGET(size_field) ? static_cast<StringInfo*>(GADGET(size_field)->SpecialInfo) : nullptr;
    LONG size = (size_info && size_info->Buffer) ? std::atoi(size_info->Buffer) : 0;
    // The default applies only when the name is empty, and then replaces the size read from the
    // field too.
    if (!name[0] && object->data_ptr) split_default(reinterpret_cast<const char*>(object->data_ptr), name, sizeof(name), &size);
    TagItem* pens_tag = FindTagItem(ZOA_FontPens, object->tags);
    ULONG* pens = pens_tag ? reinterpret_cast<ULONG*>(pens_tag->ti_Data) : nullptr;
    // The caller's word packs front pen, back pen and draw mode from the low byte up: 0x010203
    // means front 3, back 2, mode 1. Without the tag, 1 selects front pen 1 and zero for the rest.
    ULONG pen_word = pens ? *pens : 1;
    IPTR pen_count = GetTagData(ZOA_FontPenCount, 8, object->tags);
    IPTR pen_table = GetTagData(ZOA_FontPenTable, 0, object->tags);
    FontRequester* req = font_requester(list->window, data);
    if (!req) return;
    const char* modes[] = {library_string(104), library_string(105), library_string(106), nullptr};
    // The pen and draw mode controls appear only when there is a caller's word to store their
    // result in.
    ULONG flags = FOF_PRIVATEIDCMP | (pens ? (ULONG)(FOF_DOFRONTPEN | FOF_DOBACKPEN | FOF_DODRAWMODE) : 0);
    TagItem tags[] = {
        {ASLFO_Window, (IPTR)list->window},
        {ASLFO_TitleText, (IPTR)library_string(103)},
        {ASLFO_InitialName, (IPTR)name},
        {ASLFO_InitialSize, (IPTR)size},
        {ASLFO_SleepWindow, TRUE},
        {ASLFO_InitialFrontPen, pen_word & 0xFF},
        {ASLFO_InitialBackPen, (pen_word >> 8) & 0xFF},
        {ASLFO_InitialDrawMode, (pen_word >> 16) & 0xFF},
        {ASLFO_Flags, flags},
        {ASLFO_MaxFrontPen, pen_count},
        {ASLFO_MaxBackPen, pen_count},
        {ASLFO_FrontPens, pen_table},
        {ASLFO_BackPens, pen_table},
        {ASLFO_ModeList, (IPTR)modes},
        {ASLFO_FixedWidthOnly, GetTagData(ZOA_FixedWidthFonts, 0, object->tags)},
        {TAG_DONE, 0},
    };
    if (!AslRequest(req, tags)) return;
    L_SetGadgetValue(list, name_field->id, (IPTR)req->fo_Attr.ta_Name);
    set_size_field(list, size_field, req->fo_Attr.ta_YSize);
    // Packs the choice in the layout read above, so the next run starts from it.
    if (pens) *pens = (ULONG)req->fo_DrawMode << 16 | (ULONG)req->fo_BackPen << 8 | req->fo_FrontPen;
    // Only the name field is reported, although the size field and the pens may have changed as
    // well.
    rewrite_as_gadget_up(msg, name_field);
}
