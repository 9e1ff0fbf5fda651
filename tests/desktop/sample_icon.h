// An icon for the icon tests: a normal and a selected image of 20x3 in 2 planes, their bits drawn
// from `seed` so that two samples differ.
#pragma once
#include "intuition/intuition.h"
#include "workbench/workbench.h"

struct SampleIcon {
    UWORD planes1[2 * 3 * 2];
    UWORD planes2[2 * 3 * 2];
    Image normal{0, 0, 20, 3, 2, planes1, 3, 0, nullptr};
    Image selected{0, 0, 20, 3, 2, planes2, 3, 0, nullptr};
    DiskObject icon{};
    SampleIcon(UBYTE type, const char* tool, UWORD seed = 1) {
        for (int i = 0; i < 12; ++i) planes1[i] = UWORD(seed * 0x1111 * i), planes2[i] = UWORD(~(seed * 0x0101 * i));
        icon.do_Magic = WB_DISKMAGIC;
        icon.do_Version = WB_DISKVERSION;
        icon.do_Gadget.Width = 20;
        icon.do_Gadget.Height = 4;
        icon.do_Gadget.Flags = GFLG_GADGIMAGE | GFLG_GADGHIMAGE;
        icon.do_Gadget.GadgetRender = &normal;
        icon.do_Gadget.SelectRender = &selected;
        icon.do_Type = type;
        icon.do_DefaultTool = (char*)tool;
        icon.do_StackSize = 4096;
    }
    SampleIcon(const SampleIcon&) = delete;
    SampleIcon& operator=(const SampleIcon&) = delete;
};
