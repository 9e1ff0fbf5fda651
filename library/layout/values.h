// Setting attributes of a gadget object, and the requester buttons that feed linked fields.
#pragma once
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/layout.h"
#include "utility/tagitem.h"

// Sets attributes through gadtools for objects with a context, else through the class.
ULONG set_gadget_attrs_a(Window* window, GL_Object* object, const TagItem* tags);

// Tag and value words in pairs, as the platform's tag-list calls take them.
template <typename... A>
ULONG set_gadget_attrs(Window* window, GL_Object* object, A... words) {
    auto tags = host_tags_of(words...);
    return set_gadget_attrs_a(window, object, tags.data());
}

// The font, file and directory buttons: run their requester and rewrite `msg` on acceptance.
void run_font_button(ObjectList* list, GL_Object* object, IntuiMessage* msg);
void run_file_button(ObjectList* list, GL_Object* object, IntuiMessage* msg);
