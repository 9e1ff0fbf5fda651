// Scroll bars with arrow buttons in a window's right and bottom borders.
#include <vector>

#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"

namespace {

// Builds the scrollers as BOOPSI objects: the arrow images come first, then for each requested
// direction a proportional gadget followed by its two arrow buttons. Objects go through one helper
// that also appends them to the caller's list, while GA_Previous separately links the gadgets into
// a chain. Positions are relative to the window's right and bottom edges, so the bars follow a
// resize. When a step fails, the objects already made stay on the list, which remains the caller's
// to dispose of.
enum : UWORD { kVertProp = 2, kUpArrow = 3, kDownArrow = 4, kHorizProp = 5, kLeftArrow = 6, kRightArrow = 7 };
enum : short { kNoNotify = 0x1, kVertical = 0x2, kHorizontal = 0x4 };

// Static because ICA_MAP passes only a pointer, which the gadget still uses after its creation.
// ICSPECIAL_CODE makes a changed PGA_Top arrive in the Code field of the window's message.
TagItem prop_map[] = {{PGA_Top, ICSPECIAL_CODE}, {TAG_DONE, 0}};

// Makes an object from a tag list, adds it to the list; NULL when it cannot be made.
Object* make(List* list, ClassID cls, std::vector<TagItem>& tags) {
    // The terminator goes in here, so callers pass an open list and must not add tags to it or
    // reuse it afterwards.
    tags.push_back({TAG_DONE, 0});
    Object* obj = NewObjectA(nullptr, cls, tags.data());
    if (obj) DoMethod(obj, OM_ADDTAIL, list);
    return obj;
}

Image* arrow_image(List* list, DrawInfo* dri, ULONG which, ULONG size) {
    std::vector<TagItem> tags{{SYSIA_Which, which}, {SYSIA_DrawInfo, (IPTR)dri}, {SYSIA_Size, size}};
    return reinterpret_cast<Image*>(make(list, SYSICLASS, tags));
}

void notify_tags(std::vector<TagItem>& tags, bool notify, bool prop) {
    if (!notify) return;
    tags.push_back({ICA_TARGET, ICTARGET_IDCMP});
    if (prop) tags.push_back({ICA_MAP, (IPTR)prop_map});
}

Gadget* arrow(List* list, UWORD id, Image* image, Gadget* previous, LONG rel_right, LONG rel_bottom, LONG width,
              LONG height, bool notify) {
    std::vector<TagItem> tags{{GA_ID, id},           {GA_Image, (IPTR)image},  {GA_Previous, (IPTR)previous},
                              {GA_RelRight, (IPTR)rel_right}, {GA_RelBottom, (IPTR)rel_bottom}, {GA_Width, (IPTR)width},
                              {GA_Height, (IPTR)height}, {GA_Immediate, TRUE}, {GA_RelVerify, TRUE}};
    notify_tags(tags, notify, false);
    return reinterpret_cast<Gadget*>(make(list, BUTTONGCLASS, tags));
}

void prop_common(std::vector<TagItem>& tags, ULONG freedom, bool notify) {
    // With Visible and Total both 1 the knob fills its track until real values are set.
    tags.insert(tags.end(), {{GA_Immediate, TRUE},
                             {GA_FollowMouse, TRUE},
                             {GA_RelVerify, TRUE},
                             {PGA_Freedom, freedom},
                             {PGA_NewLook, TRUE},
                             {PGA_Borderless, TRUE},
                             {PGA_Visible, 1},
                             {PGA_Total, 1}});
    notify_tags(tags, notify, true);
}

}  // namespace

// Add scroll bars to a window.
// window: the window; list: the list the gadgets are added to; draw_info: the screen's draw info;
// flags: 0x2 a vertical scroller with its arrows, 0x4 a horizontal one, 0x1 no notification of the
// window.
// Returns the first gadget, or NULL.
extern "C" Gadget* L_AddScrollBars(Window* window, List* list, DrawInfo* draw_info, short flags) {
    if (!window || !list) return nullptr;
    const ULONG size = (window->WScreen && (window->WScreen->Flags & SCREENHIRES)) ? SYSISIZE_MEDRES : SYSISIZE_LOWRES;
    const bool notify = !(flags & kNoNotify);
    const LONG bl = window->BorderLeft, bt = window->BorderTop, br = window->BorderRight, bb = window->BorderBottom;

    Image *up = nullptr, *down = nullptr, *left = nullptr, *right = nullptr;
    if (flags & kVertical) {
        // Images precede the gadgets because their sizes determine the track length and the arrow
        // positions.
        if (!(up = arrow_image(list, draw_info, UPIMAGE, size))) return nullptr;
        if (!(down = arrow_image(list, draw_info, DOWNIMAGE, size))) return nullptr;
    }
    if (flags & kHorizontal) {
        if (!(left = arrow_image(list, draw_info, LEFTIMAGE, size))) return nullptr;
        if (!(right = arrow_image(list, draw_info, RIGHTIMAGE, size))) return nullptr;
    }

    Gadget* last = nullptr;
    if (flags & kVertical) {
        // The track keeps 4 pixels free on each side of the border. With borders of 11 above and
        // 10 below, arrows 10 high and a window 200 high, GA_RelHeight is -45: the track is 155
        // high, covers rows 13 to 167 and ends 2 pixels above the up arrow at row 170.
        std::vector<TagItem> tags{{GA_ID, kVertProp},
                                  {GA_RelRight, (IPTR)(5 - br)},
                                  {GA_Top, (IPTR)(bt + 2)},
                                  {GA_Width, (IPTR)(br - 8)},
                                  {GA_RelHeight, (IPTR)(-(bt + bb + up->Height + down->Height + 4))}};
        prop_common(tags, FREEVERT, notify);
        Gadget* prop = reinterpret_cast<Gadget*>(make(list, PROPGCLASS, tags));
        if (!prop) return nullptr;
        // A relative position counts from the last pixel, hence the 1: with a border br wide, 1 -
        // br starts the arrow exactly at the border's inner edge.
        Gadget* up_gad = arrow(list, kUpArrow, up, prop, 1 - br, 1 - bb - down->Height - up->Height, br, up->Height, notify);
        if (!up_gad) return nullptr;
        last = arrow(list, kDownArrow, down, up_gad, 1 - br, 1 - bb - down->Height, br, down->Height, notify);
        if (!last) return nullptr;
    }
    if (flags & kHorizontal) {
        std::vector<TagItem> tags{{GA_ID, kHorizProp}};
        // Continues the chain after the down arrow; without a vertical bar this gadget starts the
        // chain.
        if (last) tags.push_back({GA_Previous, (IPTR)last});
        // The track ends 2 pixels before the left arrow and leaves the corner, br wide, free.
        tags.insert(tags.end(), {{GA_Left, (IPTR)bl},
                                 {GA_RelBottom, (IPTR)(3 - bb)},
                                 {GA_RelWidth, (IPTR)(-(bl + br + left->Width + right->Width + 2))},
                                 {GA_Height, (IPTR)(bb - 4)}});
        prop_common(tags, FREEHORIZ, notify);
        Gadget* prop = reinterpret_cast<Gadget*>(make(list, PROPGCLASS, tags));
        if (!prop) return nullptr;
        Gadget* left_gad =
            arrow(list, kLeftArrow, left, prop, 1 - br - left->Width - right->Width, 1 - bb, left->Width, bb, notify);
        if (!left_gad) return nullptr;
        last = arrow(list, kRightArrow, right, left_gad, 1 - br - right->Width, 1 - bb, right->Width, bb, notify);
        if (!last) return nullptr;
    }
    // Still NULL when neither direction was requested, the same result as a failure.
    return last;
}
