// Simple sprites: there is no display here, so a sprite is its number, image and position.
#include <mutex>

#include "gfx_private.h"

namespace {

// Hands out eight sprite slots and remembers each one's position and image. GetSprite claims a
// slot and stores its number in the caller's record, which ChangeSprite and MoveSprite then use to
// find the slot. One lock guards the table for all of these calls and for host_sprite_position.
struct SpriteSlot {
    bool taken;
    LONG x, y;
    UWORD* image;
};

std::mutex& spriteLock() {
    static std::mutex lock;
    return lock;
}

// Sprite 0 is the pointer's.
SpriteSlot g_sprites[8] = {{true, 0, 0, nullptr}};

}  // namespace

WORD GetSprite(SimpleSprite* sprite, LONG number) {
    std::lock_guard<std::mutex> guard(spriteLock());
    LONG chosen = -1;
    if (number < 0) {
        // A negative number asks for any sprite; the lowest free one from 1 up is taken.
        for (LONG n = 1; n < 8 && chosen < 0; ++n)
            if (!g_sprites[n].taken) chosen = n;
    } else if (number < 8 && !g_sprites[number].taken) {
        chosen = number;
    }
    if (chosen < 0) return -1;
    // Clears the position and image left by the previous owner, which FreeSprite keeps.
    g_sprites[chosen] = {true, 0, 0, nullptr};
    if (sprite) sprite->num = (UWORD)chosen;
    return (WORD)chosen;
}

void FreeSprite(LONG number) {
    std::lock_guard<std::mutex> guard(spriteLock());
    if (number > 0 && number < 8) g_sprites[number].taken = false;
}

void ChangeSprite(ViewPort* vp, SimpleSprite* sprite, UWORD* newData) {
    (void)vp;
    if (!sprite || sprite->num >= 8) return;
    std::lock_guard<std::mutex> guard(spriteLock());
    sprite->posctldata = newData;
    g_sprites[sprite->num].image = newData;
}

void MoveSprite(ViewPort* vp, SimpleSprite* sprite, LONG x, LONG y) {
    (void)vp;
    if (!sprite || sprite->num >= 8) return;
    std::lock_guard<std::mutex> guard(spriteLock());
    // The record holds only 16 bits: x of -1 becomes 65535 there, while the slot keeps -1.
    sprite->x = (UWORD)x;
    sprite->y = (UWORD)y;
    g_sprites[sprite->num].x = x;
    g_sprites[sprite->num].y = y;
}

void InitVPortSprite(ViewPort* vp) { (void)vp; }

bool host_sprite_position(LONG number, LONG* x, LONG* y) {
    if (number < 0 || number >= 8) return false;
    std::lock_guard<std::mutex> guard(spriteLock());
    if (!g_sprites[number].taken) return false;
    if (x) *x = g_sprites[number].x;
    if (y) *y = g_sprites[number].y;
    return true;
}
