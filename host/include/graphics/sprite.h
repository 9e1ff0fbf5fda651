// Hardware-style sprites (simulated on the host: position and image recorded, not shown).
#pragma once
#include "exec/types.h"

typedef struct SimpleSprite SimpleSprite;
struct SimpleSprite {
    UWORD* posctldata;
    UWORD height;
    UWORD x, y;
    UWORD num;
};

typedef struct ExtSprite ExtSprite;
struct ExtSprite {
    SimpleSprite es_SimpleSprite;
    UWORD es_wordwidth;
    UWORD es_flags;
};
