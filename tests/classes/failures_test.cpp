// Objects of every class made and given back under each allocation failure in turn: a failure
// gives no object (or one without the part that could not be made) and leaves nothing behind.
#include "classes_fixture.h"
#include "common/fault_sweep.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"

namespace {

char topaz_name[] = "topaz.font";
TextAttr topaz8{topaz_name, 8, 0, 0};

bool make_and_dispose(const char* klass, std::initializer_list<TagItem> extra) {
    std::vector<TagItem> tags = {{GA_Left, 10}, {GA_Top, 10}, {GA_Width, 120}, {GA_Height, 60},
                                 {GA_Text, (IPTR) "_Label"}, {ZGA_Font, (IPTR)&topaz8}};
    tags.insert(tags.end(), extra.begin(), extra.end());
    tags.push_back({TAG_DONE, 0});
    Object* o = NewObjectA(nullptr, klass, tags.data());
    if (!o) return false;
    DisposeObject(o);
    return true;
}

}  // namespace

TEST_F(LibraryClasses, EveryClassSurvivesEachAllocationFailure) {
    const struct {
        const char* klass;
        std::initializer_list<TagItem> tags;
    } kinds[] = {
        {ZARN_BUTTON_CLASS, {}},
        {ZARN_STRING_CLASS, {{GTST_String, (IPTR) "text"}}},
        {ZARN_CHECK_CLASS, {{GTCB_Checked, TRUE}}},
        {ZARN_VIEW_CLASS, {{GTTX_Text, (IPTR) "shown"}}},
        {ZARN_FRAME_CLASS, {}},
        {ZARN_GAUGE_CLASS, {{ZBA_GaugeTotal, 10}}},
        {ZARN_PALETTE_CLASS, {{GTPA_NumColors, 8}, {GTPA_ColorTable, 0}}},
        {ZARN_LISTVIEW_CLASS, {{ZLV_MultiSelect, TRUE}}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.klass);
        for (FaultKind kind : {FaultKind::AllocationsFromNth, FaultKind::NthAllocationAndItsRetry})
            EXPECT_GT(sweep_faults(kind, [&] { return make_and_dispose(k.klass, k.tags); }).runs, 1);
    }
}
