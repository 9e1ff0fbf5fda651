// The vector registry and jump tables. A jump slot holds JMP and a 32-bit target; on this host
// the target is a number in the registry, which maps it to the host function. Registration is
// rare, lookups are frequent: numbers index a fixed table of atomics.
#include <array>
#include <cstdio>
#include <unordered_map>

#include "exec_private.h"

namespace {

constexpr ULONG kMaxVectors = 1u << 16;
constexpr UWORD kJmp = 0x4EF9;

std::array<std::atomic<Vector68k>, kMaxVectors> g_vectors{};
std::mutex g_registryMutex;
auto& g_numbers = *new std::unordered_map<Vector68k, ULONG>;  // never destroyed, like the vectors
ULONG g_nextNumber = 1;  // 0 is "no vector"

JumpSlot* slotOf(Library* library, LONG offset) {
    if (!library || offset >= 0 || offset % LIB_VECTSIZE != 0) return nullptr;
    if (static_cast<ULONG>(-offset) > library->lib_NegSize) return nullptr;
    return reinterpret_cast<JumpSlot*>(reinterpret_cast<UBYTE*>(library) + offset);
}

// Slots are read by every call and rewritten by SetFunction on other threads: each word is
// accessed atomically so a caller sees either the old or the new vector.
UWORD loadWord(const UWORD& w) { return std::atomic_ref<UWORD>(const_cast<UWORD&>(w)).load(std::memory_order_acquire); }
void storeWord(UWORD& w, UWORD v) { std::atomic_ref<UWORD>(w).store(v, std::memory_order_release); }

Vector68k vectorInSlot(const JumpSlot* slot) {
    if (!slot || loadWord(slot->js_Opcode) != kJmp) return nullptr;
    return host_vector_of((static_cast<ULONG>(loadWord(slot->js_TargetHi)) << 16) | loadWord(slot->js_TargetLo));
}

}  // namespace

ULONG host_register_vector(Vector68k fn) {
    if (!fn) return 0;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_numbers.find(fn);
    if (it != g_numbers.end()) return it->second;
    if (g_nextNumber >= kMaxVectors) {
        std::fprintf(stderr, "exec: vector registry full\n");
        return 0;
    }
    ULONG number = g_nextNumber++;
    g_vectors[number].store(fn, std::memory_order_release);
    g_numbers.emplace(fn, number);
    return number;
}

Vector68k host_vector_of(ULONG number) {
    if (number == 0 || number >= kMaxVectors) return nullptr;
    return g_vectors[number].load(std::memory_order_acquire);
}

void host_set_slot(Library* library, LONG offset, Vector68k fn) {
    JumpSlot* slot = slotOf(library, offset);
    if (!slot) {
        std::fprintf(stderr, "exec: offset %d is not a slot of %s\n", static_cast<int>(offset),
                     library && library->lib_Node.ln_Name ? library->lib_Node.ln_Name : "a library");
        return;
    }
    ULONG number = host_register_vector(fn);
    storeWord(slot->js_TargetHi, static_cast<UWORD>(number >> 16));  // numbers stay below 1 << 16
    storeWord(slot->js_TargetLo, static_cast<UWORD>(number & 0xFFFF));
    storeWord(slot->js_Opcode, kJmp);
}

Vector68k GetLVO(Library* library, LONG offset) { return vectorInSlot(slotOf(library, offset)); }

IPTR CallLVO(Library* library, LONG offset, Regs68k& regs) {
    Vector68k fn = GetLVO(library, offset);
    if (!fn) return 0;  // an empty or foreign slot does nothing
    regs.a[6] = reinterpret_cast<IPTR>(library);
    return fn(&regs);
}

namespace exec_private {
IPTR callVector(Library* lib, LONG offset, Regs68k& regs) { return CallLVO(lib, offset, regs); }
}  // namespace exec_private

APTR SetFunction(Library* library, LONG offset, APTR newFunction) {
    JumpSlot* slot = slotOf(library, offset);
    if (!slot || !newFunction) return nullptr;
    Forbid();
    Vector68k old = vectorInSlot(slot);
    host_set_slot(library, offset, reinterpret_cast<Vector68k>(newFunction));
    library->lib_Flags |= LIBF_CHANGED;
    SumLibrary(library);
    Permit();
    return reinterpret_cast<APTR>(old);
}

void SumLibrary(Library* library) {
    if (!library) return;
    // The checksum covers the jump table, as on the platform; nobody on this host verifies it.
    ULONG sum = 0;
    const UWORD* words = reinterpret_cast<const UWORD*>(reinterpret_cast<UBYTE*>(library) - library->lib_NegSize);
    for (ULONG i = 0; i < library->lib_NegSize / 2u; ++i) sum += words[i];
    library->lib_Sum = sum;
    library->lib_Flags &= static_cast<UBYTE>(~LIBF_CHANGED);
}
