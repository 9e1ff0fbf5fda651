// The entry table and the two frames' tables built from it; arguments as the gates read them.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/memhandles.h"
#include "frame/entry_table.h"
#include "frame/placeholders.h"
#include "frame_fixture.h"
#include "interfaces/zarn5.h"
#include "libraries/zarn5/entries.h"
#include "table_text.h"
#ifdef ZARN_TEST_FRAME_OS4
#include "frame/frame_os4.h"
#else
#include "frame/frame_morphos.h"
#endif

using zarn_frame::EntryKind;
using zarn_frame::kEntries;

namespace {

const zarn_frame::EntryInfo& entry(const char* name) {
    for (const auto& e : kEntries)
        if (std::string(e.name) == name) return e;
    // An unknown name fails the test but still yields a valid reference, since the caller uses the
    // result at once.
    ADD_FAILURE() << "no entry " << name;
    return kEntries[0];
}

// A frame whose every register carries its number in the low byte and garbage above it.
Regs68k garbage_frame() {
    Regs68k regs;
    for (int i = 0; i < 8; ++i) {
        // The low byte tells which register was read: 0x10 to 0x17 for D0 to D7, 0x20 to 0x27 for
        // A0 to A7. Bit 31 is set in the data registers, so sign extension and zero extension of
        // 32 bits give different results.
        regs.d[i] = 0xA5A5A5A5'DEAD0000ull | (0x10 + i);
        regs.a[i] = 0x00007F00'12340000ull | (0x20 + i);
    }
    return regs;
}

// "" when equal, else the first line that differs, as "file: ... / table: ...".
std::string first_difference(const std::string& file, const std::string& table) {
    std::istringstream a(file), b(table);
    std::string la, lb;
    for (int line = 1;; ++line) {
        // Both texts are read in each round before either is tested, so the shorter one shows up
        // as "<end>". getline() drops the newline, which means that a final newline in just one of
        // them is no difference.
        bool more_a = bool(std::getline(a, la)), more_b = bool(std::getline(b, lb));
        if (!more_a && !more_b) return "";
        if (!more_a || !more_b || la != lb)
            return "line " + std::to_string(line) + ": file \"" + (more_a ? la : "<end>") + "\" / table \"" +
                   (more_b ? lb : "<end>") + "\"";
    }
}

}  // namespace

// Vectors lie six bytes apart, going down from the base: the offset is -6 * (slot + 1), so slot
// 110 is at -666 and slot 383 at -2304. The entry's own offset() and SLOT_LVO must agree on it.
TEST(EntryTable, SlotsNamesAndOffsets) {
    struct Case {
        int slot;
        const char* name;
        LONG offset;
    } cases[] = {{0, "Open", -6},          {3, "Reserved", -24},         {4, "RemovedFunc0", -30},
                 {110, "NewMemHandle", -666}, {175, "Reserved175", -1056}, {299, "SetLibraryFlags", -1800},
                 {351, "GetLibraryFlags", -2112}, {383, "SavePos", -2304}};
    for (const Case& c : cases) {
        EXPECT_STREQ(kEntries[c.slot].name, c.name) << c.slot;
        EXPECT_EQ(kEntries[c.slot].offset(), c.offset) << c.name;
        EXPECT_EQ(SLOT_LVO(c.slot), c.offset);
    }
    // Names have to be unique because entry() and the autodoc find entries by name.
    std::set<std::string> names;
    for (const auto& e : kEntries) EXPECT_TRUE(names.insert(e.name).second) << "duplicate " << e.name;
}

TEST(EntryTable, ResultsNullSlotsAndPlaceholders) {
    int with = 0, without = 0, null_slots = 0;
    for (const auto& e : kEntries) {
        (e.has_result() ? with : without)++;
        if (e.kind == EntryKind::Null) ++null_slots;
    }
    // With 168 below this makes 384, one for each slot. A signature that gains or loses its result
    // changes both counts, and the trap types of the OS4 frame with them.
    EXPECT_EQ(with, 216);
    EXPECT_EQ(without, 168);
    EXPECT_EQ(null_slots, 15);
    // Nine of the fifteen null slots, picked by number, so that shifted entries are noticed even
    // if the total still fits.
    for (int slot : {4, 175, 194, 215, 221, 245, 257, 259, 261}) EXPECT_EQ(kEntries[slot].kind, EntryKind::Null) << slot;
    EXPECT_FALSE(entry("RemovedFunc3").has_result());
    EXPECT_TRUE(entry("Reserved194").has_result());
    EXPECT_EQ(entry("AllocMemH").kind, EntryKind::Implemented);
    EXPECT_EQ(entry("GetLibraryFlags").kind, EntryKind::Implemented);
    // Printed for information and not checked, so filling in a placeholder does not break the
    // test.
    std::printf("[ frame    ] entries still on the placeholder: %d of %d\n", zarn_frame::placeholders_remaining(),
                zarn_frame::kSlotCount);
    EXPECT_EQ(zarn_frame::placeholder(), 0u);
}

// What each gate reads from a frame with garbage in the upper halves of its registers.
TEST(EntryTable, RegistersAndNarrowing) {
    // The values garbage_frame() leaves in A0 and A1. Where a case expects them, the pointer must
    // arrive whole, upper half included.
    constexpr IPTR kA0 = 0x00007F00'12340020ull;
    constexpr IPTR kA1 = 0x00007F00'12340021ull;
    constexpr IPTR kNeg = IPTR(-1);
    struct Case {
        const char* name;
        // Overrides of the garbage frame; register 9, for example, is A1. Registers not listed
        // keep their garbage.
        std::vector<std::pair<int, IPTR>> set;  // register (0-7 D, 8-15 A) and its value
        // In argument order, which need not be register order: Itoa takes D0, A0, then the low
        // byte of D1, where 0xABCDEF41 becomes 0x41. Unset registers are expected as garbage cut
        // to their width, such as 0xDEAD0011 for the second argument of NewMemHandle. For
        // SetPopUpDelay, 0xFFFF is read as a signed 16-bit -1 and fills the whole result with
        // ones.
        std::vector<IPTR> expected;
    } cases[] = {
        // 16s sign-extended, pointer whole
        {"Atoh", {{0, 0x12345678'9ABCFFFEull}}, {kA0, IPTR(-2)}},
        // 8-bit separator; 32-bit number sign-extended as a LONG
        {"Itoa", {{0, 0xFFFFFFFF'80000001ull}, {1, 0x00000000'ABCDEF41ull}}, {IPTR(SIPTR(LONG(0x80000001))), kA0, 0x41}},
        // 16u zero-extended, four of them, pointer last
        {"BuildKeyString",
         {{0, 0xFFFF8001ull}, {1, 0x1234FFFFull}, {2, 0xFFFF0000ull}, {3, 0x00017FFFull}},
         {0x8001, 0xFFFF, 0, 0x7FFF, kA0}},
        // an id read from A1, 16 bits unsigned
        {"GetGadgetValue", {{9, 0xFFFF'FFFF'FFFF'0007ull}}, {kA0, 7}},
        // widths mixed with a full flags word and an 8-bit compression byte in D4
        {"DecodeILBM",
         {{0, 0x55550140ull}, {1, 0xAAAA00C8ull}, {2, 0x00000008ull}, {3, 0xFFFFFFFF'00000003ull}, {4, 0x12345601ull}},
         {kA0, 0x140, 0xC8, 8, kA1, 3, 1}},
        // the exception list: pointers in data registers, eleven arguments up to A5
        {"SelectionList",
         {{0, 0xFFFF0005ull}},
         {kA0, kA1, 0x00007F00'12340022ull, 0x00007F00'12340023ull, 5, 0xDEAD0011, 0xA5A5A5A5'DEAD0012ull,
          0xA5A5A5A5'DEAD0013ull, 0xA5A5A5A5'DEAD0014ull, 0x00007F00'12340024ull, 0x00007F00'12340025ull}},
        {"OpenStatusWindow", {{0, 0x1}, {1, 0x2}}, {kA0, kA1, 0x00007F00'12340022ull, 0x2, 0x1}},
        {"OriginalWrite", {}, {0xA5A5A5A5'DEAD0011ull, 0xA5A5A5A5'DEAD0012ull, IPTR(SIPTR(LONG(0xDEAD0013)))}},
        // 32-bit unsigned arguments lose the host's upper half
        {"NewMemHandle", {{0, 0xFFFFFFFF'00000400ull}}, {0x400, 0xDEAD0011, 0xDEAD0012}},
        {"SetPopUpDelay", {{0, 0x0000FFFFull}}, {kNeg}},
    };
    for (const Case& c : cases) {
        const auto& e = entry(c.name);
        // Some entries have no decode function, so this must stop the test before the call below.
        ASSERT_NE(e.decode, nullptr) << c.name;
        // The table must have exactly as many arguments as the case lists, otherwise an argument
        // could go unchecked.
        ASSERT_EQ(e.argc, c.expected.size()) << c.name;
        Regs68k regs = garbage_frame();
        for (auto [reg, value] : c.set) (reg < 8 ? regs.d[reg] : regs.a[reg - 8]) = value;
        // Has room for the longest argument list, since decode() gets no size.
        IPTR got[zarn_frame::kMaxArguments] = {};
        e.decode(&regs, got);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << " argument " << i;
    }
}

TEST(EntryTable, NarrowedArgumentsAreNumbers) {
    // 58 entries read 80 arguments from part of a register (43 signed 16, 32 unsigned 16, 5 bytes).
    int entries = 0, s16 = 0, u16 = 0, b8 = 0;
    for (const auto& e : kEntries) {
        // Counts an entry once however many narrow arguments it has: BuildKeyString adds 4 to u16
        // but 1 to entries.
        bool narrowed = false;
        for (int i = 0; i < e.argc; ++i) {
            switch (regs68k::spec_width(e.specs[i])) {
                case regs68k::kSigned16: ++s16, narrowed = true; break;
                case regs68k::kUnsigned16: ++u16, narrowed = true; break;
                case regs68k::kByte: ++b8, narrowed = true; break;
                default: break;
            }
        }
        entries += narrowed;
    }
    // These totals guard the specs. The next test takes its expectation from the same specs, so a
    // width changed there by mistake would pass it and is caught here.
    EXPECT_EQ(entries, 58);
    EXPECT_EQ(s16, 43);
    EXPECT_EQ(u16, 32);
    EXPECT_EQ(b8, 5);
}

TEST(EntryTable, EveryNarrowedArgumentIsReadNarrowed) {
    // Each register holds 0xDEAD8001 above garbage: 16s gives -32767, 16u 0x8001, 8 bits 1.
    Regs68k regs;
    // Bit 15 is set, so the signed and unsigned readings differ: 0x8001 - 0x10000 is -32767. As
    // all registers hold the same value, this test shows the width that was read and not which
    // register; RegistersAndNarrowing covers the latter for chosen entries.
    for (int i = 0; i < 8; ++i) regs.d[i] = regs.a[i] = 0xA5A5A5A5'DEAD8001ull;
    for (const auto& e : kEntries) {
        if (!e.decode) continue;
        IPTR got[zarn_frame::kMaxArguments] = {};
        e.decode(&regs, got);
        for (int i = 0; i < e.argc; ++i) {
            switch (regs68k::spec_width(e.specs[i])) {
                case regs68k::kSigned16: EXPECT_EQ(got[i], IPTR(-32767)) << e.name << " " << i; break;
                case regs68k::kUnsigned16: EXPECT_EQ(got[i], 0x8001u) << e.name << " " << i; break;
                case regs68k::kByte: EXPECT_EQ(got[i], 1u) << e.name << " " << i; break;
                // Arguments that are not narrowed are not compared here.
                default: break;
            }
        }
    }
}

// Works in two ways: normally it compares the files with freshly generated text, and with
// ZARN_UPDATE_DOCS set it writes them and ends as skipped.
TEST(EntryTable, GeneratedDocsMatchTable) {
    const std::string sfd_path = std::string(ZARN_SOURCE_DIR) + "/docs/zarn5_lib.sfd";
    const std::string md_path = std::string(ZARN_SOURCE_DIR) + "/docs/entry-table.md";
    // Both markers include their newline, so the text between them consists of whole lines and can
    // be compared with markdown_table() directly.
    const std::string begin = "<!-- table: generated from the entry table -->\n";
    const std::string end = "<!-- end of the generated table -->\n";
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    std::string md = read(md_path);
    size_t from = md.find(begin), to = md.find(end);
    // Comes before the update branch as well, so a file without its markers is left as it is
    // instead of being overwritten.
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << md_path << " lacks its markers";
    from += begin.size();

    // Being set is what counts; even ZARN_UPDATE_DOCS=0 rewrites the files.
    if (std::getenv("ZARN_UPDATE_DOCS")) {
        std::ofstream(sfd_path, std::ios::binary) << sfd_text();
        // Replaces just the part between the markers and puts back the handwritten text around it,
        // which was read into md before the file is opened for writing and emptied.
        std::ofstream(md_path, std::ios::binary) << md.substr(0, from) + markdown_table() + md.substr(to);
        GTEST_SKIP() << "docs rewritten";
    }
    EXPECT_EQ(first_difference(read(sfd_path), sfd_text()), "") << "run with ZARN_UPDATE_DOCS=1 to regenerate " << sfd_path;
    EXPECT_EQ(first_difference(md.substr(from, to - from), markdown_table()), "")
        << "run with ZARN_UPDATE_DOCS=1 to regenerate " << md_path;
}

namespace {

std::string read_file(const std::string& path) {
    // A file that can't be opened gives an empty string and no error. For the descriptions this
    // shows up as "no description" for each entry.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string kDescriptionsPath = std::string(ZARN_SOURCE_DIR) + "/Include/libraries/zarn5/entries.doc";

// Looks for part of a message, so a case can leave out the changing end, such as the line number
// in the slot order message.
bool any_problem_has(const Autodoc& doc, const std::string& words) {
    for (const std::string& p : doc.problems)
        if (p.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(EntryTable, AutodocDocsMatchTable) {
    const std::string doc_path = std::string(ZARN_SOURCE_DIR) + "/docs/zarn5_lib.doc";
    Autodoc doc = autodoc_text(read_file(kDescriptionsPath));
    // Doesn't end the test, so all problems are listed. In update mode the file is still written,
    // and the problems still make the test fail.
    for (const std::string& p : doc.problems) ADD_FAILURE() << p;
    if (std::getenv("ZARN_UPDATE_DOCS")) {
        std::ofstream(doc_path, std::ios::binary) << doc.text;
        GTEST_SKIP() << "autodoc rewritten";
    }
    EXPECT_EQ(first_difference(read_file(doc_path), doc.text), "")
        << "run with ZARN_UPDATE_DOCS=1 to regenerate " << doc_path;
}

// The checks find each kind of drift between the descriptions and the table.
TEST(EntryTable, AutodocFindsDrift) {
    const std::string good = read_file(kDescriptionsPath);
    auto cut = [&](const std::string& name) {  // the text of one description, heading included
        // The search includes the newline before "@", and the + 1 steps over it. The " --" after
        // the name keeps a longer name with the same beginning from matching.
        size_t from = good.find("\n@" + name + " --") + 1;
        size_t to = good.find("\n@", from);
        // Counts the newline before the next "@" too, so the text can be removed or added
        // elsewhere as whole lines. A description must follow the one that is cut.
        return std::pair(from, to - from + 1);
    };
    auto without = [&](const std::string& name) {
        auto [from, length] = cut(name);
        // Works on a copy, because the other cases start from the same unchanged text.
        return std::string(good).erase(from, length);
    };
    struct Case {
        // The correct descriptions with one change each. Moving Atoh to the end puts slot 6 behind
        // higher slots. The rename searches from the start of Atoh, as other entries may have a
        // "len" too, and replaces the 10 characters of "    len - ". The last case inserts its
        // text just before the next "@", which makes it the end of Atoh's block.
        std::string text;
        std::string problem;
    } cases[] = {
        {without("Atoh"), "Atoh: no description"},
        {without("Atoh") + good.substr(cut("Atoh").first, cut("Atoh").second), "Atoh: described out of slot order"},
        {good + "@NoSuchEntry -- nothing\nFUNCTION\n    nothing\n", "NoSuchEntry: described, but no entry"},
        {good + "@Atoh -- again\n", "Atoh: described twice"},
        {std::string(good).replace(good.find("    len - ", cut("Atoh").first), 10, "    length - "),
         "Atoh: INPUTS must describe, in order, exactly: buf len"},
        {std::string(good).insert(cut("Atoh").first + cut("Atoh").second, "SEE ALSO\n    Hexadecimal()\n"),
         "SEE ALSO names Hexadecimal()"},
    };
    // The unchanged text must have no problems, or a message found below might not come from the
    // change made in that case.
    ASSERT_TRUE(autodoc_text(good).problems.empty());
    for (const Case& c : cases) EXPECT_TRUE(any_problem_has(autodoc_text(c.text), c.problem)) << c.problem;
}

#ifdef ZARN_TEST_FRAME_OS4

TEST(Os4Frame, TrapRecordsAndInterfaces) {
    const EmuTrap* const* traps = zarn_frame::vector_table_68k();
    int type4 = 0, type5 = 0;
    for (int slot = 0; slot < zarn_frame::kSlotCount; ++slot) {
        // Stops the test before the next lines would read through a null pointer.
        ASSERT_NE(traps[slot], nullptr);
        EXPECT_EQ(traps[slot]->Instruction, TRAPINST);
        EXPECT_EQ(traps[slot]->Type, kEntries[slot].has_result() ? TRAPTYPE : TRAPTYPENR) << slot;
        (traps[slot]->Type == TRAPTYPE ? type4 : type5)++;
    }
    // The table has one more element than there are slots: -1 marks its end.
    EXPECT_EQ(traps[zarn_frame::kSlotCount], reinterpret_cast<const EmuTrap*>(IPTR(-1)));
    EXPECT_EQ(type4, 216);
    EXPECT_EQ(type5, 168);

    const APTR* manager = zarn_frame::manager_vector_table();
    // Null elements inside the table do not end it; the -1 at index 8 does.
    EXPECT_EQ(manager[2], nullptr);
    EXPECT_EQ(manager[3], nullptr);
    EXPECT_EQ(manager[7], nullptr);
    EXPECT_EQ(manager[8], reinterpret_cast<APTR>(IPTR(-1)));
    const APTR* main = zarn_frame::main_vector_table();
    // Starts at 4 because the first four methods of an AmigaOS 4 interface are Obtain, Release,
    // Expunge and Clone, and the last two may be NULL. From there on, a null element would be a
    // method that crashes when called.
    for (int k = 4; k < zarn_frame::kSlotCount; ++k) EXPECT_NE(main[k], nullptr) << k;
    EXPECT_EQ(main[zarn_frame::kSlotCount], reinterpret_cast<APTR>(IPTR(-1)));
    EXPECT_EQ(main[4], main[215]) << "the removed slots share one null method";

    const Resident* tag = zarn5_resident();
    EXPECT_EQ(tag->rt_MatchWord, RTC_MATCHWORD);
    // Exec recognises a resident by the match word together with this pointer to the structure
    // itself.
    EXPECT_EQ(tag->rt_MatchTag, tag);
    EXPECT_EQ(tag->rt_Flags, 0xA0);
    EXPECT_EQ(tag->rt_Version, 68);
    EXPECT_EQ(tag->rt_Type, NT_LIBRARY);
    EXPECT_STREQ(tag->rt_Name, "zarn5.library");
    EXPECT_EQ(tag->rt_Init, static_cast<const void*>(zarn_frame::creation_tags()));
    const TagItem* tags = zarn_frame::creation_tags();
    // The tags are checked by position, so reordering creation_tags() breaks this test.
    EXPECT_EQ(tags[0].ti_Tag, CLT_DataSize);
    // The size has to cover the whole LibraryHeader, because the system allocates the library base
    // from it.
    EXPECT_EQ(tags[0].ti_Data, sizeof(LibraryHeader));
    EXPECT_EQ(tags[3].ti_Tag, CLT_Vector68K);
    EXPECT_EQ(tags[3].ti_Data, reinterpret_cast<IPTR>(traps));
}

#else

TEST(MorphosFrame, FunctionTableAndResident) {
    const APTR* table = zarn_frame::function_table();
    EXPECT_EQ(table[0], FUNCARRAY_32BIT_NATIVE);
    // The first element tells the format of the array, so slot 0 is at table[1].
    const APTR* vectors = table + 1;
    // Slot 3 serves as the sample of the shared null function.
    const APTR null_entry = vectors[3];
    for (int slot = 0; slot < zarn_frame::kSlotCount; ++slot) {
        ASSERT_NE(vectors[slot], nullptr) << slot;
        bool is_null = kEntries[slot].kind == EntryKind::Null;
        // Checks both directions: a null slot with a function of its own fails, and so does any
        // other slot, apart from 3, that still points to the null function.
        EXPECT_EQ(vectors[slot] == null_entry, is_null || slot == 3) << slot;
    }
    EXPECT_EQ(vectors[zarn_frame::kSlotCount], reinterpret_cast<APTR>(IPTR(-1)));

    const Resident* tag = zarn5_resident();
    EXPECT_EQ(tag->rt_Flags, 0xC8);
    EXPECT_EQ(tag->rt_Version, 68);
    EXPECT_EQ(tag->rt_Revision, 16);
    EXPECT_EQ(tag->rt_Tags, nullptr);
    auto* init = static_cast<const AutoInitTable*>(tag->rt_Init);
    EXPECT_EQ(init->ai_DataSize, sizeof(LibraryHeader));
    // The whole array including its format marker, not the vectors after it.
    EXPECT_EQ(init->ai_Functions, table);
    EXPECT_EQ(init->ai_DataTable, nullptr);
}

#endif

// The real gates and traps, through the jump table of the opened library.
class EntryCalls : public FrameTest {};

TEST_F(EntryCalls, ImplementedEntriesThroughThe68kConvention) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);

    Regs68k regs = garbage_frame();
    // The upper halves are filled in these calls, so a gate that passes on all 64 bits would ask
    // for a huge size or wrong flags.
    regs.d[0] = 0xFFFFFFFF'00000400ull;  // puddle
    regs.d[1] = 0x12345678'00000200ull;  // threshold
    regs.d[2] = 0xABCDEF00'00000000ull | MEMF_CLEAR;
    IPTR handle = CallLVO(base, SLOT_LVO(110), regs);
    ASSERT_NE(handle, 0u);

    regs = garbage_frame();
    regs.a[0] = handle;
    regs.d[0] = 0x77777777'00000040ull;
    auto* block = reinterpret_cast<UBYTE*>(CallLVO(base, SLOT_LVO(113), regs));
    ASSERT_NE(block, nullptr);
    // The zeros come from the MEMF_CLEAR given when the handle was made, so they also show that
    // the flags in D2 arrived.
    for (int i = 0; i < 0x40; ++i) ASSERT_EQ(block[i], 0) << "cleared and 64 bytes long";
    // Writes to the whole block while the handle is still valid, to show that all 64 bytes can be
    // used.
    std::memset(block, 0x5A, 0x40);

    regs = garbage_frame();
    regs.a[0] = handle;
    IPTR d0_before = regs.d[0];
    // The value left in D0 is compared with the one put in, garbage upper half included. The
    // handle is not used after this call.
    EXPECT_EQ(CallLVO(base, SLOT_LVO(111), regs), d0_before) << "an entry without a result leaves D0";

    regs = garbage_frame();
    EXPECT_EQ(CallLVO(base, SLOT_LVO(351), regs), L_GetLibraryFlags());
    ULONG old = L_GetLibraryFlags();
    regs.d[0] = 0xFFFFFFFF'00000004ull;
    regs.d[1] = 0xFFFFFFFF'00000004ull;
    // The call returns the flags as they were before the change, so old has to be read first.
    EXPECT_EQ(CallLVO(base, SLOT_LVO(299), regs), old);
    EXPECT_EQ(L_GetLibraryFlags() & 4u, 4u);
    // The flags outlast this test, so the one bit it touched is put back to its former value.
    L_SetLibraryFlags(old & 4u, 4u);

    CloseLibrary(base);
}

TEST_F(EntryCalls, NarrowedArgumentThroughTheGate) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);
    char abcd[] = "ABCD", digits[] = "1fZ";
    struct Case {
        char* text;
        // Just the low 16 bits count. 0xABCD0002 is length 2, so "AB" gives 0xAB = 171. 0xFFFF is
        // -1, so "1fZ" is read up to the Z and gives 0x1F = 31.
        IPTR d0;
        IPTR expected;
    } cases[] = {
        {abcd, 0xFFFFFFFF'ABCD0002ull, 171},  // length 2
        {digits, 0x00000000'1234FFFFull, 31},  // -1: no limit
    };
    for (const Case& c : cases) {
        Regs68k regs = garbage_frame();
        regs.a[0] = reinterpret_cast<IPTR>(c.text);
        regs.d[0] = c.d0;
        EXPECT_EQ(CallLVO(base, SLOT_LVO(6), regs), c.expected) << c.text;
    }
    CloseLibrary(base);
}

TEST_F(EntryCalls, PlaceholderSlotsAnswerZero) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);
    int checked = 0;
    for (const auto& e : kEntries) {
        // Tries the first three placeholders that have a result. With fewer left it checks those,
        // and with none it passes without a call.
        if (e.kind != EntryKind::Placeholder || !e.has_result() || checked == 3) continue;
        Regs68k regs{};  // NULL pointers and zero numbers: safe for any entry
        EXPECT_EQ(CallLVO(base, e.offset(), regs), 0u) << e.name;
        ++checked;
    }
    CloseLibrary(base);
}

TEST_F(EntryCalls, NullSlotsAnswerZeroAndChangeNothing) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);
    LibData* data = user_data(base);
    // State of the base before the calls, compared again at the end to show that no null slot
    // touched it.
    UBYTE flags = base->lib_Flags;
    for (int slot = 3; slot < zarn_frame::kSlotCount; ++slot) {
        // Slot 3 is included by number, whatever its kind in the table.
        if (slot != 3 && kEntries[slot].kind != EntryKind::Null) continue;
        Regs68k regs = garbage_frame();
        Regs68k before = regs;
        EXPECT_EQ(CallLVO(base, SLOT_LVO(slot), regs), 0u) << slot;
        EXPECT_EQ(std::memcmp(regs.d, before.d, sizeof(regs.d)), 0) << slot;
        // Compares A0 to A5; A6 holds the library base for the call and is left out along with A7.
        EXPECT_EQ(std::memcmp(regs.a, before.a, 6 * sizeof(IPTR)), 0) << slot;
    }
    // Still the one open from this test, so no slot acted as an open or close.
    EXPECT_EQ(base->lib_OpenCnt, 1);
    EXPECT_EQ(base->lib_Flags, flags);
    EXPECT_EQ(user_data(base), data);
    CloseLibrary(base);
}

#ifdef ZARN_TEST_FRAME_OS4
namespace {
// Global because capture_atoh() has to have the plain signature of the method and has no other way
// to hand its arguments to the test.
struct {
    char* buf;
    short len;
    int calls;
} g_atoh;
ULONG capture_atoh(ZarnIFace*, char* buf, short len) {
    g_atoh = {buf, len, g_atoh.calls + 1};
    // Bit 31 is set, so a result that is sign-extended on its way back through D0 would not
    // compare equal.
    return 0xFFFF1234u;
}
}  // namespace

TEST_F(EntryCalls, NativeMethodsCallTheImplementation) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);
    auto* z = reinterpret_cast<ZarnIFace*>(GetInterface(base, "main", 1, nullptr));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetLibraryFlags(z), L_GetLibraryFlags());
    APTR handle = z->NewMemHandle(z, 0, 0, MEMF_CLEAR);
    ASSERT_NE(handle, nullptr);
    auto* block = static_cast<UBYTE*>(z->AllocMemH(z, handle, 16));
    ASSERT_NE(block, nullptr);
    // The last of the 16 bytes, so clearing must have reached the end of the block.
    EXPECT_EQ(block[15], 0);
    z->FreeMemHandle(z, handle);
    z->RemovedFunc5(z);  // a removed slot: does nothing
    EXPECT_EQ(z->Reserved175(z), 0);
    // The interface goes before the library it was obtained from is closed.
    DropInterface(reinterpret_cast<Interface*>(z));
    CloseLibrary(base);
}

TEST_F(EntryCalls, TrapCallsTheMainInterfaceMethod) {
    Library* base = OpenLibrary(kLibName, 68);
    ASSERT_NE(base, nullptr);
    auto* main = reinterpret_cast<ZarnIFace*>(GetInterface(base, "main", 1, nullptr));
    ASSERT_NE(main, nullptr);
    // Cleared so that calls counts from zero.
    g_atoh = {};
    auto saved = main->Atoh;
    // Replaces the method in the opened interface. The trap has to call through that interface to
    // reach it; a trap bound straight to the implementation would leave calls at 0. It also
    // depends on GetInterface() returning the interface the trap uses.
    main->Atoh = capture_atoh;
    Regs68k regs = garbage_frame();
    // The low 16 bits are 0x8000, the smallest signed 16-bit number, which must arrive as -32768.
    regs.d[0] = 0x0BAD8000u;
    EXPECT_EQ(CallLVO(base, SLOT_LVO(6), regs), 0xFFFF1234u);
    // Put back right after the call, before anything else can use the interface.
    main->Atoh = saved;
    DropInterface(reinterpret_cast<Interface*>(main));
    EXPECT_EQ(g_atoh.calls, 1);
    // The garbage from A0, whole. It points to no real text, which is fine here because
    // capture_atoh() stores the pointer without reading through it.
    EXPECT_EQ(g_atoh.buf, reinterpret_cast<char*>(IPTR(0x00007F00'12340020ull)));
    EXPECT_EQ(g_atoh.len, -32768);
    CloseLibrary(base);
}
#endif
