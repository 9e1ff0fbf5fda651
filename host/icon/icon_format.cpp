// The icon file format: a big-endian DiskObject of 78 bytes (pointers stored as "present"
// words), then, each only when present, the drawer data (56 bytes), the normal and the selected
// Image (20 bytes and their planes), the default tool, the tool types, the tool window (each
// text a 32-bit length with its NUL, then the bytes) and, for a drawer of revision 1 or newer,
// the last 6 bytes of the drawer data. Colour images may follow as an IFF FORM of type ICON
// (a FACE chunk, then an IMAG chunk per image); the reader counts its images. The reader is
// bounded by the bytes it is given: a length or size beyond them gives no icon, and colour data
// cut short gives no colour images.
#include "icon_store.h"

#include <cstring>
#include <string>

#include "exec/bigendian.h"

namespace {

constexpr ULONG kPresent = 1;  // what a stored pointer word holds when the thing follows
// Counts the closing NUL, so a text holds at most 32767 characters. Writer::text cuts longer
// strings to fit and read_text refuses a larger stored length, so the two must keep using the same
// limit.
constexpr ULONG kMaxText = 32768;
// The deepest planar image read_image accepts. It also keeps plane_bytes inside 32 bits: the
// largest case, 8 planes of 32767 by 32767 pixels, comes to 1073709056 bytes.
constexpr WORD kMaxDepth = 8;

// Builds the file front to back in its own string, with no seeking or patching. The order of calls
// is therefore the file layout, and it has to match the order of the Reader calls in the decoder.
class Writer {
public:
    void byte(UBYTE b) { out_.push_back(char(b)); }
    void word(UWORD w) { append_be16(out_, w); }
    void lword(ULONG l) { append_be32(out_, l); }
    // Stores only whether the pointer is set, since an address means nothing in a file. Whoever
    // writes a nonzero flag must also write the thing itself at its later place, or the reader
    // takes the following bytes for it.
    void flag(const void* p) { lword(p ? kPresent : 0); }
    void bytes(const void* data, size_t n) { out_.append(static_cast<const char*>(data), n); }
    // Needs a non-null string. "ab" becomes the length 3, the two letters and a NUL.
    void text(const char* s) {
        size_t n = strnlen(s, kMaxText - 1);
        lword(ULONG(n + 1));
        bytes(s, n);
        byte(0);
    }
    const std::string& result() const { return out_; }

private:
    std::string out_;
};

// A cursor over bytes it does not own. The first read that does not fit clears ok_ for good, and
// later reads then give 0 or a null pointer without moving. Callers can so read a whole run of
// fixed fields and test ok() once at the end, as long as they do it before relying on the values.
class Reader {
public:
    Reader(const UBYTE* data, ULONG size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    ULONG left() const { return size_ - pos_; }
    bool take(ULONG n) {
        // Compares with what is left instead of adding n to pos_, because a huge n from the file
        // could wrap the sum around and pass.
        if (!ok_ || n > left()) return ok_ = false;
        return true;
    }
    UBYTE byte() {
        if (!take(1)) return 0;
        return data_[pos_++];
    }
    UWORD word() {
        const UBYTE* at = span(2);
        return at ? get_be16(at) : 0;
    }
    ULONG lword() {
        const UBYTE* at = span(4);
        return at ? get_be32(at) : 0;
    }
    // The pointer leads into the input itself, so it is valid only as long as that buffer;
    // anything kept in the icon has to be copied out.
    const UBYTE* span(ULONG n) {
        if (!take(n)) return nullptr;
        const UBYTE* at = data_ + pos_;
        pos_ += n;
        return at;
    }
    void fail() { ok_ = false; }

private:
    const UBYTE* data_;
    ULONG size_;
    ULONG pos_ = 0;
    bool ok_ = true;
};

// Rows are padded to whole 16-bit words, so the result is always even. For 17 by 10 pixels in 2
// planes, a row takes (17 + 15) / 16 = 2 words or 4 bytes, and the image 2 * 10 * 4 = 80 bytes. A
// zero or negative size gives 0, which both callers treat as an image without data.
ULONG plane_bytes(const Image* image) {
    if (image->Width <= 0 || image->Height <= 0 || image->Depth <= 0) return 0;
    return ULONG(image->Depth) * ULONG(image->Height) * ((ULONG(image->Width) + 15) / 16) * 2;
}

// Takes 44 bytes. The links to other structures are stored as 0; just the two render pointers
// survive, as presence flags.
void write_gadget(Writer& w, const Gadget& g) {
    w.lword(0);
    w.word(UWORD(g.LeftEdge));
    w.word(UWORD(g.TopEdge));
    w.word(UWORD(g.Width));
    w.word(UWORD(g.Height));
    w.word(g.Flags);
    w.word(g.Activation);
    w.word(g.GadgetType);
    w.flag(g.GadgetRender);
    w.flag(g.SelectRender);
    w.lword(0);
    w.lword(ULONG(g.MutualExclude));
    w.lword(0);
    w.word(g.GadgetID);
    // The low 32 bits are kept as a number, not as a presence flag, because has_drawer_extension
    // finds the drawer revision in them.
    w.lword(ULONG(reinterpret_cast<IPTR>(g.UserData)));
}

// Takes 48 bytes; the two position words icon_encode adds bring the drawer data to 56.
void write_new_window(Writer& w, const NewWindow& nw) {
    w.word(UWORD(nw.LeftEdge));
    w.word(UWORD(nw.TopEdge));
    w.word(UWORD(nw.Width));
    w.word(UWORD(nw.Height));
    w.byte(nw.DetailPen);
    w.byte(nw.BlockPen);
    w.lword(nw.IDCMPFlags);
    w.lword(nw.Flags);
    for (int i = 0; i < 5; ++i) w.lword(0);  // gadgets, check mark, title, screen, bitmap
    w.word(UWORD(nw.MinWidth));
    w.word(UWORD(nw.MinHeight));
    w.word(nw.MaxWidth);
    w.word(nw.MaxHeight);
    w.word(nw.Type);
}

void write_image(Writer& w, const Image* image) {
    w.word(UWORD(image->LeftEdge));
    w.word(UWORD(image->TopEdge));
    w.word(UWORD(image->Width));
    w.word(UWORD(image->Height));
    w.word(UWORD(image->Depth));
    // The flag follows the computed size, not just the pointer, so an image with an empty
    // dimension is stored as having no data and the reader expects none.
    ULONG size = image->ImageData ? plane_bytes(image) : 0;
    w.lword(size ? kPresent : 0);
    w.byte(image->PlanePick);
    w.byte(image->PlaneOnOff);
    w.lword(0);
    for (ULONG i = 0; i < size / 2; ++i) w.word(image->ImageData[i]);
}

// The array must end with a null pointer, which is not counted.
ULONG tool_type_count(char* const* types) {
    ULONG n = 0;
    while (types[n]) ++n;
    return n;
}

bool has_drawer_extension(const DiskObject* icon) {
    return (ULONG(reinterpret_cast<IPTR>(icon->do_Gadget.UserData)) & WB_DISKREVISIONMASK) >= WB_DISKREVISION;
}

// Mirrors write_gadget field by field; the skipped words must still be read to keep the position
// right. Presence of the two images goes out through the flags, and the render pointers are set
// only once icon_decode has read the images.
void read_gadget(Reader& r, Gadget& g, bool* render, bool* select) {
    r.lword();
    g.LeftEdge = WORD(r.word());
    g.TopEdge = WORD(r.word());
    g.Width = WORD(r.word());
    g.Height = WORD(r.word());
    g.Flags = r.word();
    g.Activation = r.word();
    g.GadgetType = r.word();
    *render = r.lword() != 0;
    *select = r.lword() != 0;
    r.lword();
    g.MutualExclude = LONG(r.lword());
    r.lword();
    g.GadgetID = r.word();
    g.UserData = reinterpret_cast<APTR>(IPTR(r.lword()));
}

void read_new_window(Reader& r, NewWindow& nw) {
    nw.LeftEdge = WORD(r.word());
    nw.TopEdge = WORD(r.word());
    nw.Width = WORD(r.word());
    nw.Height = WORD(r.word());
    nw.DetailPen = r.byte();
    nw.BlockPen = r.byte();
    nw.IDCMPFlags = r.lword();
    nw.Flags = r.lword();
    for (int i = 0; i < 5; ++i) r.lword();
    nw.MinWidth = WORD(r.word());
    nw.MinHeight = WORD(r.word());
    nw.MaxWidth = r.word();
    nw.MaxHeight = r.word();
    nw.Type = r.word();
}

// Fills an Image inside the record and hangs its planes on the record, so a false return leaves
// nothing to free here. An image without data is valid and keeps a null ImageData.
bool read_image(Reader& r, IconRecord* rec, Image* image) {
    image->LeftEdge = WORD(r.word());
    image->TopEdge = WORD(r.word());
    image->Width = WORD(r.word());
    image->Height = WORD(r.word());
    image->Depth = WORD(r.word());
    bool has_data = r.lword() != 0;
    image->PlanePick = r.byte();
    image->PlaneOnOff = r.byte();
    r.lword();
    image->NextImage = nullptr;
    // The header has to be complete and the depth in range before plane_bytes is used, since its
    // result decides how much is read and allocated.
    if (!r.ok() || image->Depth < 0 || image->Depth > kMaxDepth) return false;
    ULONG size = has_data ? plane_bytes(image) : 0;
    if (!size) return true;
    const UBYTE* planes = r.span(size);
    if (!planes) return false;
    auto* words = static_cast<UWORD*>(icon_record_alloc(rec, size, MEMF_CHIP));
    if (!words) return false;
    // Converts word by word because the file is big-endian while ImageData holds words in the
    // host's order.
    for (ULONG i = 0; i < size / 2; ++i) words[i] = get_be16(planes + 2 * i);
    image->ImageData = words;
    return true;
}

// The length includes the NUL, so 0 is malformed. Each failure, running out of memory included,
// also marks the reader as failed.
char* read_text(Reader& r, IconRecord* rec) {
    ULONG length = r.lword();
    if (!r.ok() || length == 0 || length > kMaxText) return (r.fail(), nullptr);
    const UBYTE* bytes = r.span(length);
    if (!bytes) return nullptr;
    auto* text = static_cast<char*>(icon_record_alloc(rec, length, 0));
    if (!text) return (r.fail(), nullptr);
    std::memcpy(text, bytes, length);
    // The file's last byte is overwritten, so the string ends inside its block even if the stored
    // text had no NUL.
    text[length - 1] = 0;
    return text;
}

// The leading word is the size of a pointer array with 4 bytes per entry and its null end: 16
// means 16 / 4 - 1 = 3 texts, and 4 means an empty list.
char** read_tool_types(Reader& r, IconRecord* rec) {
    ULONG words = r.lword();
    if (!r.ok() || words < 4 || words % 4) return (r.fail(), nullptr);
    ULONG count = words / 4 - 1;
    // Refuses an impossible count before the array is allocated: with 12 bytes left, 12 / 5 allows
    // at most 2 texts.
    if (count > r.left() / 5) return (r.fail(), nullptr);  // each needs a length and a byte
    // The block comes cleared, so the extra last entry is already the null end of the list.
    auto* types = static_cast<char**>(icon_record_alloc(rec, sizeof(char*) * (count + 1), 0));
    if (!types) return (r.fail(), nullptr);
    for (ULONG i = 0; i < count; ++i)
        if (!(types[i] = read_text(r, rec))) return nullptr;
    return types;
}

// Each byte is widened before the shift; a top byte of 0x80 or more shifted as a signed int would
// not fit.
ULONG be32_at(const UBYTE* p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

constexpr ULONG kForm = 0x464F524Du, kIcon = 0x49434F4Eu, kFace = 0x46414345u, kImag = 0x494D4147u;

// The images of colour-icon data: a FORM ICON whose chunks all lie inside it, a FACE first; 0 for
// anything else.
ULONG colour_images(const UBYTE* data, ULONG size) {
    if (size < 12 || be32_at(data) != kForm || be32_at(data + 8) != kIcon) return 0;
    const ULONG form_size = be32_at(data + 4);
    // The form size counts from the type at offset 8, so it is at least 4. As size is at least 12
    // here, size - 8 cannot wrap.
    if (form_size < 4 || form_size > size - 8) return 0;
    const UBYTE* at = data + 12;
    const UBYTE* end = data + 8 + form_size;
    ULONG images = 0;
    bool face = false;
    while (end - at >= 8) {
        const ULONG id = be32_at(at), length = be32_at(at + 4);
        // The loop condition guarantees 8 bytes, so this subtraction cannot wrap, whereas adding 8
        // to a length near the 32-bit limit could.
        if (length > ULONG(end - at) - 8) return 0;
        if (id == kFace) face = true;
        else if (id == kImag && face) ++images;
        // Chunks start at even offsets: a length of 5 advances by 8 + 5 + 1 = 14 bytes.
        at += 8 + length + (length & 1);
        if (at > end) return 0;
    }
    return images;
}

}  // namespace

// Replaces what out held. The tests on the pointers below must agree with the flags written in the
// header, and their order is the order icon_decode reads in.
bool icon_encode(const DiskObject* icon, std::string& out) {
    Writer w;
    w.word(icon->do_Magic);
    w.word(icon->do_Version);
    write_gadget(w, icon->do_Gadget);
    w.byte(icon->do_Type);
    w.byte(0);
    w.flag(icon->do_DefaultTool);
    w.flag(icon->do_ToolTypes);
    w.lword(ULONG(icon->do_CurrentX));
    w.lword(ULONG(icon->do_CurrentY));
    w.flag(icon->do_DrawerData);
    w.flag(icon->do_ToolWindow);
    w.lword(ULONG(icon->do_StackSize));
    if (icon->do_DrawerData) {
        write_new_window(w, icon->do_DrawerData->dd_NewWindow);
        w.lword(ULONG(icon->do_DrawerData->dd_CurrentX));
        w.lword(ULONG(icon->do_DrawerData->dd_CurrentY));
    }
    if (icon->do_Gadget.GadgetRender) write_image(w, static_cast<const Image*>(icon->do_Gadget.GadgetRender));
    if (icon->do_Gadget.SelectRender) write_image(w, static_cast<const Image*>(icon->do_Gadget.SelectRender));
    if (icon->do_DefaultTool) w.text(icon->do_DefaultTool);
    if (icon->do_ToolTypes) {
        ULONG count = tool_type_count(icon->do_ToolTypes);
        w.lword((count + 1) * 4);
        for (ULONG i = 0; i < count; ++i) w.text(icon->do_ToolTypes[i]);
    }
    if (icon->do_ToolWindow) w.text(icon->do_ToolWindow);
    if (icon->do_DrawerData && has_drawer_extension(icon)) {
        w.lword(icon->do_DrawerData->dd_Flags);
        w.word(icon->do_DrawerData->dd_ViewModes);
    }
    out = w.result();
    return true;
}

DiskObject* icon_decode(const UBYTE* bytes, ULONG size) {
    if (!bytes) return nullptr;
    Reader r(bytes, size);
    // The record comes cleared, so whatever the file leaves out stays null or zero. From here on
    // it owns every block read, and each failing path has to release it.
    IconRecord* rec = icon_record_new();
    if (!rec) return nullptr;
    DiskObject* icon = &rec->object;
    icon->do_Magic = r.word();
    icon->do_Version = r.word();
    bool render = false, select = false;
    read_gadget(r, icon->do_Gadget, &render, &select);
    icon->do_Type = r.byte();
    r.byte();
    bool tool = r.lword() != 0, types = r.lword() != 0;
    icon->do_CurrentX = LONG(r.lword());
    icon->do_CurrentY = LONG(r.lword());
    bool drawer = r.lword() != 0, window = r.lword() != 0;
    icon->do_StackSize = LONG(r.lword());
    // One test covers all the header reads. Nothing variable in size is read or allocated until
    // the magic and version match.
    bool ok = r.ok() && icon->do_Magic == WB_DISKMAGIC && icon->do_Version == WB_DISKVERSION;
    if (ok && drawer) {
        read_new_window(r, rec->drawer.dd_NewWindow);
        rec->drawer.dd_CurrentX = LONG(r.lword());
        rec->drawer.dd_CurrentY = LONG(r.lword());
        icon->do_DrawerData = &rec->drawer;
        ok = r.ok();
    }
    if (ok && render) {
        ok = read_image(r, rec, &rec->images[0]);
        icon->do_Gadget.GadgetRender = &rec->images[0];
    }
    if (ok && select) {
        ok = read_image(r, rec, &rec->images[1]);
        icon->do_Gadget.SelectRender = &rec->images[1];
    }
    if (ok && tool) ok = (icon->do_DefaultTool = read_text(r, rec)) != nullptr;
    if (ok && types) ok = (icon->do_ToolTypes = read_tool_types(r, rec)) != nullptr;
    if (ok && window) ok = (icon->do_ToolWindow = read_text(r, rec)) != nullptr;
    // Older writers left the drawer extension out; its absence is no fault.
    if (ok && drawer && has_drawer_extension(icon) && r.left() >= 6) {
        rec->drawer.dd_Flags = r.lword();
        rec->drawer.dd_ViewModes = r.word();
    }
    if (ok && r.ok()) {
        const ULONG rest = r.left();
        if (rest) rec->colour_images = colour_images(r.span(rest), rest);
    }
    // Freeing the record also frees the planes and texts attached so far, so a half-read icon
    // never reaches the caller.
    if (!ok || !r.ok()) {
        icon_record_free(rec);
        return nullptr;
    }
    return icon;
}
