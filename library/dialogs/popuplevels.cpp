// The levels of a pop-up menu: measuring, placing and opening one, its frame and shadow, its
// entries, the highlight, scrolling and closing.
#include <cstring>

#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include "core/libdata.h"
#include "exec/exec.h"
#include "graphics/gfxmacros.h"
#include "graphics/graphics.h"
#include "graphics/layers.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/pictures.h"
#include "popup_private.h"

namespace zarn_popup {

namespace {

// The built-in images, by screen shape and font height.
struct ImageRows {
    // Pixels are left-justified in each row word: a 5-pixel row of 0xF800 sets the top five bits.
    // height says how many entries of rows count; the tallest image here uses all ten.
    WORD width, height;
    UWORD rows[10];
};
constexpr ImageRows kBulletSmallLo = {5, 4, {0x7000, 0xF800, 0xF800, 0x7000}};
constexpr ImageRows kBulletBigLo = {8, 5, {0x7E00, 0xFF00, 0xFF00, 0xFF00, 0x7E00}};
constexpr ImageRows kBulletSmallHi = {4, 4, {0x6000, 0xF000, 0xF000, 0x6000}};
constexpr ImageRows kBulletBigHi = {5, 5, {0x7000, 0xF800, 0xF800, 0xF800, 0x7000}};
constexpr ImageRows kSubSmallLo = {6, 5, {0xC000, 0xF000, 0xFC00, 0xF000, 0xC000}};
constexpr ImageRows kSubBigLo = {8, 7, {0xC000, 0xF000, 0xFC00, 0xFF00, 0xFC00, 0xF000, 0xC000}};
constexpr ImageRows kSubSmallHi = {3, 5, {0x8000, 0xC000, 0xE000, 0xC000, 0x8000}};
constexpr ImageRows kSubBigHi = {5, 10, {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xF800, 0xF000, 0xE000, 0xC000, 0x8000}};
constexpr ImageRows kScrollUp = {6, 3, {0x3000, 0x7800, 0xFC00}};
constexpr ImageRows kScrollDown = {6, 3, {0xFC00, 0x7800, 0x3000}};

// Two alternating rows of 0101... and 1010... set half the pixels of the shadow; kGhost below sets
// one pixel in four, so disabled text stays readable.
UWORD kShadowDither[2] = {0x5555, 0xAAAA};
UWORD kGhost[2] = {0x8888, 0x2222};

// Copies an image's rows into the block, high byte first, and describes it.
UBYTE* put_image(UBYTE* at, const ImageRows& rows, BuiltinImage* image) {
    // The BuiltinImage points into the block instead of owning a copy, so the block must outlive
    // it.
    image->data = at;
    image->width = rows.width;
    image->height = rows.height;
    for (WORD r = 0; r < rows.height; ++r) {
        *at++ = (UBYTE)(rows.rows[r] >> 8);
        *at++ = (UBYTE)rows.rows[r];
    }
    return at;
}

// With ZPIF_CatalogId the item_name field holds a string number, not a pointer, so it must not be
// read as text. Callers rule out separators first, whose item_name is a marker, and test the
// result for NULL.
const char* item_text(PopUpData* data, PopUpItem* item) {
    if (item->flags & ZPIF_CatalogId)
        return L_GetString(data->menu->locale, (LONG)reinterpret_cast<IPTR>(item->item_name));
    return item->item_name;
}

// Measuring, drawing, hit testing and scrolling must agree on these two heights, or the highlight
// and the pointer drift apart from the entries.
WORD entry_height(PopUpData* data, PopUpList* l, PopUpItem* item) {
    return is_separator(item) ? data->sep_height : l->item_height;
}

// Walks from the head, since the list has no index. An index past the end gives NULL.
PopUpItem* entry_at(PopUpList* l, WORD index) {
    PopUpItem* item = first_item(l->item_list);
    for (WORD i = 0; item && i < index; ++i) item = next_item(item);
    return item;
}

Screen* screen_of(PopUpData* data) { return data->parent_window->WScreen; }

// GetBitMapAttr needs graphics.library 39; below that the depth is read from the structure itself.
LONG bitmap_depth(BitMap* bm) { return GfxBase && GfxBase->lib_Version >= 39 ? (LONG)GetBitMapAttr(bm, BMA_DEPTH) : bm->Depth; }

// Sets the entry height and side paddings that measure adds up, so it must run first. item_width
// starts at 0 because measure raises it to the widest text.
void image_sizes(PopUpData* data, PopUpList* l) {
    l->item_width = 0;
    l->item_height = data->font->tf_YSize;
    l->h_pad_left = l->h_pad_right = data->item_h_pad;
    l->h_pad_left_extra = 0;
    // Without ZPMF_FitImages the entries keep the font's height, and popup_show_item asks for
    // images to be scaled instead.
    if (!(data->menu->flags & ZPMF_FitImages)) return;
    for (PopUpItem* item = first_item(l->item_list); item; item = next_item(item)) {
        // A checkable item shows its check mark in the image column, so its image takes no part in
        // the sizes.
        if (is_separator(item) || !(item->flags & ZPIF_Image) || (item->flags & ZPIF_Checkable) || !item->image) continue;
        // The image store answers in the tag items themselves.
        TagItem tags[] = {{IMG_WIDTH, 0}, {IMG_HEIGHT, 0}, {TAG_DONE, 0}};
        L_GetImageAttrs(item->image, tags);
        WORD width = (WORD)tags[0].ti_Data, height = (WORD)tags[1].ti_Data;
        l->h_pad_left_extra = 4;
        // All entries share the largest size found. With an 8-line font, a 20 x 16 image gives
        // entries 18 lines high and, unless the padding is already wider, a left column of 26: the
        // image frame ends at x 21, and h_pad_left_extra keeps columns 22 to 25 free before the
        // text.
        if (height + 2 > l->item_height) l->item_height = (WORD)(height + 2);
        if (width + 6 > l->h_pad_left) l->h_pad_left = (WORD)(width + 6);
    }
}

// Measures the entries; false for a level with no item at all.
bool measure(PopUpData* data, PopUpList* l) {
    Screen* screen = screen_of(data);
    RastPort rp;
    InitRastPort(&rp);
    SetFont(&rp, data->font);
    // The 6 stands for three frame lines above and below the entries, matching item_y = 3.
    // last_fit keeps the greatest height, ending on a whole entry, that is still below the screen
    // height minus 7.
    LONG height = 6, last_fit = 0;
    l->item_count = l->sep_count = 0;
    for (PopUpItem* item = first_item(l->item_list); item; item = next_item(item)) {
        if (is_separator(item)) {
            ++l->sep_count;
            height += data->sep_height;
        } else {
            if (const char* text = item_text(data, item)) {
                WORD width = (WORD)TextLength(&rp, text, (ULONG)strlen(text));
                if (width > l->item_width) l->item_width = width;
            }
            height += l->item_height;
            ++l->item_count;
        }
        if (height < screen->Height - 7) last_fit = height;
    }
    // Tested while item_count still leaves out the separators, so a level made of separators alone
    // is refused as well. They are added further down, because popup_scroll_step compares
    // item_count with entry indexes.
    if (l->item_count == 0) return false;
    LONG width = l->h_pad_left + l->item_width + l->h_pad_right;
    if (width > screen->Width) width = screen->Width;
    l->width = (WORD)width;
    // Recomputed from the limited width, so text wider than the screen gets a smaller room and
    // popup_show_item cuts it with TextFit.
    l->item_width = (WORD)(width - l->h_pad_left - l->h_pad_right);
    l->item_x = l->h_pad_left;
    l->item_y = 3;
    l->item_count = (WORD)(l->item_count + l->sep_count);
    l->scroll = false;
    // A level too tall for the screen scrolls and is cut at a whole entry. On a 200-line screen,
    // 25 entries of 10 lines need 256; last_fit is 186 (18 entries), so the height becomes 194.
    // With item_y = 7 the entry area is 194 - 14 = 180 lines, again exactly 18 entries. The 8
    // added here is the difference between two margins of 7 and two of 3.
    if (height > screen->Height) {
        height = last_fit ? last_fit + 8 : screen->Height;
        // The window is four pixels taller than the level (the shadow): it must fit.
        if (height > screen->Height - 4) height = screen->Height - 4;
        l->scroll = true;
        l->item_y = 7;
    }
    l->height = (WORD)height;
    l->total_height = (WORD)(height - 2 * l->item_y);
    return true;
}

// Keeps the box and its 4-pixel shadow on the screen. Position 300 with size 100 on a 320-pixel
// axis becomes 216, and 216 + 100 + 4 ends exactly at 320. A negative position becomes 0.
WORD clamp_axis(LONG pos, LONG size, LONG screen_size) {
    if (pos + size + 3 >= screen_size) pos = screen_size - 4 - size;
    return (WORD)(pos < 0 ? 0 : pos);
}

// Needs the size from measure and, for a sub-level, the position and sel_item_y of the level
// above, which must therefore be open with its entry selected.
void place(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    Screen* screen = screen_of(data);
    LONG left, top;
    if (which == 0) {
        if (data->menu->flags & ZPMF_AboveWindow) {
            left = data->parent_window->LeftEdge;
            top = data->parent_window->TopEdge - l->height;
        } else {
            left = screen->MouseX - 8;
            top = screen->MouseY - 4;
        }
    } else {
        PopUpList* p = &data->menu_list[which - 1];
        // The sub-level overlaps the right end of its parent by twice the padding; the next line
        // keeps that much of a narrow parent visible on the left.
        left = p->left + p->width - 2 * l->h_pad_right;
        if (p->left + 2 * l->h_pad_right > left) left = p->left + 2 * l->h_pad_right;
        // Pushed back from the screen's edge, the level may cover the parent up to its middle,
        // otherwise it flips to the left. Screen 640, parent at 400 and 120 wide, level 190 wide:
        // 450 lies before the middle at 460, so the level opens at 214 and overlaps the parent by
        // 4 pixels.
        if (left + l->width > screen->Width) {
            left = screen->Width - l->width;
            if (left < p->left + p->width / 2) left = p->left + 4 - l->width;   // open on its left side
        }
        top = p->top + p->sel_item_y;
    }
    l->left = clamp_axis(left, l->width, screen->Width);
    l->top = clamp_axis(top, l->height, screen->Height);
}

// The screen under the shadow strips; a bitmap that cannot be made leaves its strip out.
void save_shadow(PopUpData* data, PopUpList* l) {
    // Reads the screen's own bitmap, so it must run after place has fixed the position and before
    // the window opens, or the strips would hold the window's pixels. The two strips share the 4 x
    // 4 corner at the lower right.
    BitMap* screen_bm = screen_of(data)->RastPort.BitMap;
    LONG depth = bitmap_depth(screen_bm);
    l->right_bitmap = L_NewBitMap(4, l->height + 4, depth, BMF_CLEAR, screen_bm);
    l->bottom_bitmap = L_NewBitMap(l->width + 4, 4, depth, BMF_CLEAR, screen_bm);
    if (l->right_bitmap)
        BltBitMap(screen_bm, l->left + l->width, l->top, l->right_bitmap, 0, 0, 4, l->height + 4, 0xC0, 0xFF, nullptr);
    if (l->bottom_bitmap)
        BltBitMap(screen_bm, l->left, l->top + l->height, l->bottom_bitmap, 0, 0, l->width + 4, 4, 0xC0, 0xFF, nullptr);
}

// Clearing the pointers keeps a later popup_close_display from disposing the same bitmaps twice.
void free_shadow(PopUpList* l) {
    L_DisposeBitMap(l->right_bitmap);
    L_DisposeBitMap(l->bottom_bitmap);
    l->right_bitmap = l->bottom_bitmap = nullptr;
}

// Half the strip darkened in the shadow pen over the saved screen, then into the window.
void draw_shadow_strip(PopUpData* data, BitMap* saved, LONG fill_x, LONG fill_y, LONG width, LONG height,
                       RastPort* window_rp, LONG to_x, LONG to_y) {
    if (!saved) return;
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = saved;
    // JAM1 draws just the set bits of the pattern, so the other pixels keep the saved screen
    // picture. The strip is darkened in place; a redraw hits the same pixels with the same pen and
    // changes nothing further.
    SetAPen(&rp, data->drawinfo->dri_Pens[SHADOWPEN]);
    SetDrMd(&rp, JAM1);
    SetAfPt(&rp, kShadowDither, 1);
    RectFill(&rp, fill_x, fill_y, width - 1, height - 1);
    ClipBlit(&rp, 0, 0, window_rp, to_x, to_y, width, height, 0xC0);
}

// Draws the set bits in the current front pen, with 2 bytes per source row as put_image lays them
// out. Callers choose JAM1 beforehand so that clear bits leave the background alone.
void blit_image(RastPort* rp, const BuiltinImage& image, LONG x, LONG y) {
    BltTemplate(image.data, 0, 2, rp, x, y, image.width, image.height);
}

}  // namespace

bool popup_make_images(PopUpData* data) {
    bool tall = L_ScreenInfo(screen_of(data)) & 1;
    WORD y = data->font->tf_YSize;
    const ImageRows& bullet = tall ? (y <= 13 ? kBulletSmallLo : kBulletBigLo) : (y <= 15 ? kBulletSmallHi : kBulletBigHi);
    const ImageRows& sub = tall ? (y <= 13 ? kSubSmallLo : kSubBigLo) : (y <= 15 ? kSubSmallHi : kSubBigHi);
    // One chip-memory block holds all four images, because the blitter reads them there; freeing
    // image_block releases them together. The two bytes per row must match what put_image writes.
    // The largest set, 5 + 7 + 3 + 3 rows on a tall screen, takes 36 bytes.
    size_t bytes = 2 * (size_t)(bullet.height + sub.height + kScrollUp.height + kScrollDown.height);
    data->image_block = static_cast<UBYTE*>(AllocVec(bytes, MEMF_CHIP | MEMF_CLEAR));
    if (!data->image_block) return false;
    UBYTE* at = put_image(data->image_block, bullet, &data->bullet);
    at = put_image(at, sub, &data->sub);
    at = put_image(at, kScrollUp, &data->scroll_up);
    put_image(at, kScrollDown, &data->scroll_down);
    return true;
}

// Opens a level whose item_list is already set. Each step uses the results of the one before:
// sizes, measuring, placing, saving the shadow, opening. On failure no window, shadow bitmap or
// wait bit is left behind.
bool popup_init_list(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    image_sizes(data, l);
    if (!measure(data, l)) return false;
    place(data, which);
    save_shadow(data, l);
    Screen* screen = screen_of(data);
    Hook* backfill = (data->menu->flags & ZPMF_Backfill) ? data->menu->backfill : nullptr;
    // The window is 4 pixels larger each way for the shadow. A simple-refresh window keeps no copy
    // of covered parts, hence IDCMP_REFRESHWINDOW. TAG_IGNORE drops the backfill pair when there
    // is no hook.
    l->window = OpenWindowTags(nullptr, WA_Left, l->left, WA_Top, l->top, WA_Width, l->width + 4, WA_Height,
                               l->height + 4, WA_Borderless, TRUE, WA_CustomScreen, screen, WA_SimpleRefresh, TRUE,
                               WA_IDCMP, IDCMP_MOUSEBUTTONS | IDCMP_REFRESHWINDOW,
                               backfill ? (ULONG)WA_BackFill : (ULONG)TAG_IGNORE, backfill, TAG_DONE);
    if (!l->window) {
        free_shadow(l);
        return false;
    }
    L_SetWindowID(l->window, &l->id, kLevelWindowId, nullptr);
    // Takes the position the window really got, since popup_select converts pointer positions with
    // it and sub-levels are placed from it.
    l->left = l->window->LeftEdge;
    l->top = l->window->TopEdge;
    l->o_x = (WORD)(screen->MouseX - l->left);
    l->o_y = (WORD)(screen->MouseY - l->top);
    // Adds the window's own port to the signals to wait for; popup_close_display takes the bit out
    // again.
    data->wait_bits |= 1UL << l->window->UserPort->mp_SigBit;
    SetDrMd(l->window->RPort, JAM2);
    SetFont(l->window->RPort, data->font);
    // popup_display reads these fields, so they are reset before the first drawing.
    l->top_item = 0;
    l->sel_item = nullptr;
    l->scroll_dir = 0;
    popup_init_display(data, which);
    popup_display(data, which);
    return true;
}

// Draws everything but the entries. It erases the whole box, so popup_display has to follow, as in
// popup_init_list.
void popup_init_display(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    RastPort* rp = l->window->RPort;
    EraseRect(rp, 0, 0, l->width - 1, l->height - 1);
    Rectangle box = {0, 0, (WORD)(l->width - 1), (WORD)(l->height - 1)};
    L_DrawBox(rp, &box, data->drawinfo, FALSE);
    // The shading starts 4 pixels down on the right strip and 4 pixels in on the bottom one, which
    // sets the shadow off from the box; the skipped corners show the saved screen.
    draw_shadow_strip(data, l->right_bitmap, 0, 4, 4, l->height + 4, rp, l->width, 0);
    draw_shadow_strip(data, l->bottom_bitmap, 4, 0, l->width + 4, 4, rp, 0, l->height);
    if (!l->scroll) return;
    SetAPen(rp, data->fpen);
    SetDrMd(rp, JAM1);
    Move(rp, 1, 4);
    Draw(rp, l->width - 2, 4);
    Move(rp, 1, l->height - 5);
    Draw(rp, l->width - 2, l->height - 5);
    // The arrow is 6 pixels wide: with a width of 120 and a padding of 10 it covers columns 103 to
    // 108.
    LONG right = l->width - 7 - data->item_h_pad;
    blit_image(rp, data->scroll_up, data->item_h_pad, 1);
    blit_image(rp, data->scroll_up, right, 1);
    blit_image(rp, data->scroll_down, data->item_h_pad, l->height - 4);
    blit_image(rp, data->scroll_down, right, l->height - 4);
    SetDrMd(rp, JAM2);
}

// Draws whole entries from top_item on and derives bottom_item and bottom_y, on which hit testing
// and scrolling rely. It must run after each change of top_item.
void popup_display(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    RastPort* rp = l->window->RPort;
    SetAPen(rp, data->fpen);
    SetBPen(rp, data->bpen);
    // popup_select can record a separator as the selected entry; a redraw drops it.
    if (l->sel_item && is_separator(l->sel_item)) l->sel_item = nullptr;
    PopUpItem* item = entry_at(l, l->top_item);
    WORD index = l->top_item, y = l->item_y;
    const WORD limit = (WORD)(l->item_y + l->total_height);
    for (; item; item = next_item(item), ++index) {
        WORD h = entry_height(data, l, item);
        if (y + h > limit) break;
        // The selected entry may have moved since it was selected; its line is needed to remove
        // the highlight and to place a sub-level.
        if (item == l->sel_item) l->sel_item_y = y;
        popup_show_item(data, which, item, y, item == l->sel_item, true);
        y = (WORD)(y + h);
    }
    l->bottom_item = index;
    l->bottom_y = y;
    // Clears what earlier drawing left below the last whole entry, for example when a tall entry
    // no longer fits.
    if (y < limit) {
        SetAPen(rp, data->bpen);
        EraseRect(rp, 1, y, l->width - 2, limit - 1);
    }
}

// Draws one entry between the frame's side lines and returns its height, or 0 without drawing when
// it would reach past the entry area.
WORD popup_show_item(PopUpData* data, int which, PopUpItem* item, WORD top, bool sel, bool full) {
    (void)full;
    PopUpList* l = &data->menu_list[which];
    RastPort* rp = l->window->RPort;
    const WORD right = (WORD)(l->width - 2);
    if (is_separator(item)) {
        if (top + data->sep_height > l->item_y + l->total_height) return 0;
        EraseRect(rp, 1, top, right, top + data->sep_height - 1);
        SetDrMd(rp, JAM1);
        SetAPen(rp, data->drawinfo->dri_Pens[SHADOWPEN]);
        // The dark line at 2 and the light one at 3 form a groove, which stays inside the entry if
        // sep_height is at least 4.
        Move(rp, 1, top + 2);
        Draw(rp, right, top + 2);
        SetAPen(rp, data->drawinfo->dri_Pens[SHINEPEN]);
        Move(rp, 1, top + 3);
        Draw(rp, right, top + 3);
        SetDrMd(rp, JAM2);
        return data->sep_height;
    }
    const WORD h = l->item_height;
    if (top + h > l->item_y + l->total_height) return 0;
    // A disabled item can be the selected one, but it is drawn without the highlight.
    const bool highlight = sel && !(item->flags & ZPIF_Disabled);
    const UWORD fg = highlight ? data->fpen_sel : data->fpen, bg = highlight ? data->bpen_sel : data->bpen;
    const bool backfill = (data->menu->flags & ZPMF_Backfill) && data->menu->backfill;
    const bool checkable = item->flags & ZPIF_Checkable;
    const bool image = !checkable && (item->flags & ZPIF_Image) && item->image;
    auto fill = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        if (x1 < x0 || y1 < y0) return;
        // The normal background goes through EraseRect, so a window's backfill hook supplies it; a
        // plain RectFill would paint over its pattern.
        if (bg == data->bpen) {
            EraseRect(rp, x0, y0, x1, y1);
        } else {
            SetAPen(rp, bg);
            RectFill(rp, x0, y0, x1, y1);
        }
    };
    // An image's column is left to L_RenderImage, which gets the background pen in its tags.
    if (!image) fill(1, top, l->item_x - 1, top + h - 1);
    fill(l->item_x, top, right, top + h - 1);
    SetDrMd(rp, JAM1);
    if (checkable && (item->flags & ZPIF_Checked)) {
        SetAPen(rp, fg);
        // Centres the mark in the left column: a padding of 16 and a width of 5 give x = 6.
        blit_image(rp, data->bullet, (l->h_pad_left - data->bullet.width) / 2 + 1, top + (h - data->bullet.height) / 2);
    } else if (image) {
        Rectangle frame = {1, top, (WORD)(l->h_pad_left - 1 - l->h_pad_left_extra), (WORD)(top + h - 1)};
        TagItem tags[] = {{IMG_FRAME, (IPTR)&frame},
                          {IMG_FRAME_INSET, 1},
                          {IMG_STATE, highlight ? 1u : 0u},
                          {IMG_ERASE_PEN, bg},
                          {IMG_MASKED, TRUE},
                          {(data->menu->flags & ZPMF_FitImages) ? TAG_IGNORE : (ULONG)IMG_SCALE, TRUE},
                          {backfill ? (ULONG)IMG_ERASE_RECT : TAG_IGNORE, TRUE},
                          {TAG_DONE, 0}};
        L_RenderImage(rp, item->image, 1, (UWORD)top, tags);
    }
    if (const char* text = item_text(data, item)) {
        TextExtent extent;
        LONG room = l->item_width + ((GfxBase && GfxBase->lib_Version < 39) ? 1 : 0);
        // Yields the number of characters that fit the room, so text is cut at a whole character.
        ULONG length = TextFit(rp, text, (ULONG)strlen(text), &extent, nullptr, 1, room, data->font->tf_YSize);
        const LONG text_top = top + (h - data->font->tf_YSize) / 2;
        SetAPen(rp, fg);
        SetBPen(rp, bg);
        // With a backfill the text is drawn without its own background, which would otherwise
        // cover the pattern.
        SetDrMd(rp, backfill ? JAM1 : JAM2);
        Move(rp, l->item_x, text_top + data->font->tf_Baseline);
        Text(rp, text, length);
        // Overwrites a quarter of the text's pixels with the background pen. With no characters
        // the rectangle would end before it starts, hence the test of length.
        if ((item->flags & ZPIF_Disabled) && length) {
            LONG width = TextLength(rp, text, length);
            SetAPen(rp, bg);
            SetDrMd(rp, JAM1);
            SetAfPt(rp, kGhost, 1);
            RectFill(rp, l->item_x, text_top, l->item_x + width - 1, text_top + data->font->tf_YSize - 1);
            // The pattern stays in the rast port until removed, and would otherwise show in the
            // next highlight's RectFill.
            SetAfPt(rp, nullptr, 0);
        }
    }
    if (item->flags & ZPIF_SubMenu) {
        SetAPen(rp, fg);
        SetDrMd(rp, JAM1);
        blit_image(rp, data->sub, l->width - 2 - l->h_pad_right + (l->h_pad_right - data->sub.width) / 2,
                   top + (h - data->sub.height) / 2);
    }
    SetDrMd(rp, JAM2);
    SetAPen(rp, data->fpen);
    SetBPen(rp, data->bpen);
    return h;
}

// Selects the entry under the pointer, given in parent window coordinates. Returns true when an
// entry was newly selected or leaving the box cleared one; entering a scroll zone gives false even
// though the selection is dropped.
bool popup_select(PopUpData* data, int which, LONG x, LONG y) {
    PopUpList* l = &data->menu_list[which];
    if (!l->window) return false;
    // Goes through screen coordinates: x = 30 in a parent at 100 is 130 on the screen, or 20 in a
    // level at 110.
    LONG lx = x + data->parent_window->LeftEdge - l->left, ly = y + data->parent_window->TopEdge - l->top;
    // Reset on each call, so scrolling stops once the pointer leaves the scroll zones.
    l->scroll_dir = 0;
    auto unhighlight = [&]() {
        PopUpItem* old = l->sel_item;
        l->sel_item = nullptr;
        data->tick_count = 0;
        if (old) popup_show_item(data, which, old, l->sel_item_y, false, true);
        return old != nullptr;
    };
    // A scrolling level ignores the vertical limits here: above or below the box still counts as a
    // scroll zone.
    if (lx < 0 || lx >= l->width || (!l->scroll && (ly < 0 || ly >= l->height))) return unhighlight();
    if (l->scroll && (ly < l->item_y || ly >= l->height - l->item_y)) {
        l->scroll_dir = ly < l->item_y ? -1 : 1;
        l->sel_item = nullptr;
        popup_display(data, which);
        return false;
    }
    WORD top = l->item_y;
    PopUpItem* item = entry_at(l, l->top_item);
    for (WORD index = l->top_item; item && index < l->bottom_item; item = next_item(item), ++index) {
        WORD h = entry_height(data, l, item);
        if (ly >= top && ly < top + h) break;
        top = (WORD)(top + h);
    }
    // After the last visible entry the loop can stop on a hidden one, which the bottom_y test
    // rejects. On the frame or the blank rest the old highlight stays.
    if (!item || item == l->sel_item || ly < l->item_y || ly >= l->bottom_y) return false;
    // The old entry is redrawn before sel_item_y is overwritten, as that is the line it was drawn
    // at.
    if (l->sel_item) popup_show_item(data, which, l->sel_item, l->sel_item_y, false, true);
    l->sel_item = item;
    l->sel_item_y = top;
    data->tick_count = 0;
    popup_show_item(data, which, item, top, true, true);
    return true;
}

// Moves the level by one entry in the direction popup_select stored, and clears the direction at
// either end of the list.
void popup_scroll_step(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    if ((l->scroll_dir < 0 && l->top_item <= 0) || (l->scroll_dir > 0 && l->bottom_item >= l->item_count)) {
        l->scroll_dir = 0;
        return;
    }
    // The distance is the height of the entry that comes in above, or of the top one that goes
    // out, as separators and items differ in height.
    PopUpItem* moving = entry_at(l, l->scroll_dir < 0 ? (WORD)(l->top_item - 1) : l->top_item);
    if (!moving) {
        l->scroll_dir = 0;
        return;
    }
    WORD h = entry_height(data, l, moving);
    l->top_item = (WORD)(l->top_item + l->scroll_dir);
    SetBPen(l->window->RPort, data->bpen);
    // A positive distance moves the picture up. This uses bottom_y from the last drawing, so it
    // must come before popup_display, which then redraws the entries and updates the bounds.
    ScrollRaster(l->window->RPort, 0, l->scroll_dir * h, 1, l->item_y, l->width - 2, l->bottom_y - 1);
    popup_display(data, which);
}

void popup_close_display(PopUpData* data, int which) {
    PopUpList* l = &data->menu_list[which];
    if (l->window) {
        // The port goes away with the window, so its signal bit is read and removed first. A level
        // without a window skips this part.
        data->wait_bits &= ~(1UL << l->window->UserPort->mp_SigBit);
        CloseWindow(l->window);
        l->window = nullptr;
    }
    free_shadow(l);
    l->sel_item = nullptr;
}

}  // namespace zarn_popup
