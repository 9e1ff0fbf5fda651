// File-type files: the stored 'TYPE' chunk byte by byte, order by priority, functions of each
// type, and saves that fail.
#include <cstring>
#include <vector>

#include "common/fault_sweep.h"
#include "more_fixture.h"

namespace {
// A 'TYPE' chunk written down from the stored layout: the record, the recognition program, the
// icon path and all sixteen action strings.
const Bytes kPictureType = hex(R"(
    50 69 63 74 75 72 65 00  00 00 00 00 00 00 00 00   #  0 name "Picture"
    00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00
    49 4C 42 4D 00 00 00 00                            # 32 id "ILBM"
    00 02                                              # 40 flags (ZFTF_Override)
    05                                                 # 42 priority 5
    7A                                                 # 43 pad
    00 03                                              # 44 count
    6D 61 74 63 68 00                                  # 46 recognition "match"
    49 3A 70 00                                        #    icon path "I:p"
    76 69 65 77 00  73 68 6F 77 00  00                 #    actions "view", "show", ""
    00 00 00 00 00 00 00 00 00 00 00 00 00             #    thirteen empty actions
)");

// A function whose only instruction names the type it belongs to.
Bytes func_chunk(const std::string& owner) {
    // The owner's name is stored as the instruction string, so a test can compare what
    // instructions() returns with the name of the type the function ended up under.
    return chunk("FUNC", hex("00000000 00000004 00000000 FFFF 0000 0001 FFFF 0000") + cstr(owner) + be16(INST_AMIGADOS));
}

// Any type: name, priority and the first action; the remaining fifteen are empty.
Bytes type_chunk(const std::string& name, BYTE priority) {
    // The fixed part is 32 + 8 + 2 + 1 + 1 + 2 = 46 bytes, followed by the strings. A zero byte is
    // an empty string, so zeros(15) supplies the remaining actions. A negative priority is stored
    // as its two's complement byte: -3 becomes FD.
    return chunk("TYPE", field(name, 32) + field("id", 8) + be16(0) + Bytes(1, (char)priority) + zeros(1) + be16(1) +
                             cstr("rec") + cstr("") + cstr("act-" + name) + zeros(15));
}

// Wraps the library's calls for T: files and flattens its exec lists into vectors, so that tests
// can compare order and ownership directly. The vectors of types hold pointers into the list and
// are good only until L_FreeFiletypeList.
class FiletypeTest : public MoreFilesTest {
protected:
    // The caller owns the list returned and frees it with L_FreeFiletypeList. The local string
    // gives the call a writable char* that lives until it returns.
    static Cfg_FiletypeList* read(const std::string& name) {
        std::string p = path(name);
        return L_ReadFiletypes(p.data(), nullptr);
    }
    static LONG save(Cfg_FiletypeList* list, const std::string& name) {
        std::string p = path(name);
        return L_SaveFiletypeList(list, p.data());
    }
    // An exec list ends in a tail node whose ln_Succ is null, so the loop stops there without
    // collecting it. The cast needs the node to be the first member of Cfg_Filetype.
    static std::vector<Cfg_Filetype*> types(Cfg_FiletypeList* list) {
        std::vector<Cfg_Filetype*> out;
        for (Node* n = list->filetype_list.lh_Head; n->ln_Succ; n = n->ln_Succ) out.push_back((Cfg_Filetype*)n);
        return out;
    }
    // Joins the instruction strings of the type's functions in list order. Function boundaries are
    // lost, which does no harm here because func_chunk puts a single instruction in each function.
    static std::vector<std::string> instructions(Cfg_Filetype* type) {
        std::vector<std::string> out;
        for (Node* f = type->function_list.lh_Head; f->ln_Succ; f = f->ln_Succ) {
            auto* function = (Cfg_Function*)f;
            for (MinNode* i = function->instructions.mlh_Head; i->mln_Succ; i = i->mln_Succ)
                out.push_back(((Cfg_Instruction*)i)->string);
        }
        return out;
    }
};

TEST_F(FiletypeTest, ReadsTheStoredLayoutAndSavesItBackByteForByte) {
    // Guards the hand-written bytes: 46 of fixed record, 6 for "match", 4 for "I:p", 11 for
    // "view", "show" and one empty action, and 13 more empty ones, 80 in all. A slip in the table
    // is caught here and not blamed on the reader.
    ASSERT_EQ(kPictureType.size(), 46u + 6 + 4 + 11 + 13);
    const Bytes file = form("ZARN", chunk("TYPE", kPictureType) + func_chunk("one") + func_chunk("two"));
    put("types", file);
    Cfg_FiletypeList* list = read("types");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->path, "T:types");
    EXPECT_NE(list->date.ds_Days + list->date.ds_Minute + list->date.ds_Tick, 0) << "the file's date";
    auto all = types(list);
    ASSERT_EQ(all.size(), 1u);
    Cfg_Filetype* type = all[0];
    EXPECT_STREQ(type->type.name, "Picture");
    EXPECT_STREQ(type->type.id, "ILBM");
    EXPECT_EQ(type->type.flags, ZFTF_Override);
    EXPECT_EQ(type->type.priority, 5);
    // The pad byte is deliberately not zero, so the comparison of the saved file also shows that
    // it is carried through.
    EXPECT_EQ(type->type.pad, 0x7A);
    EXPECT_EQ(type->type.count, 3);
    EXPECT_EQ(type->node.ln_Pri, 5);
    EXPECT_EQ(type->list, list);
    EXPECT_STREQ((char*)type->recognition, "match");
    EXPECT_STREQ(type->icon_path, "I:p");
    EXPECT_STREQ(type->actions[0], "view");
    EXPECT_STREQ(type->actions[1], "show");
    EXPECT_STREQ(type->actions[15], "");
    EXPECT_EQ(instructions(type), (std::vector<std::string>{"one", "two"}));

    // Comparing the whole file covers the chunk order too: the type comes first, then its
    // functions in the order they were read.
    EXPECT_EQ(save(list, "again"), 0);
    EXPECT_EQ(get("again"), file);
    L_FreeFiletypeList(list);
}

TEST_F(FiletypeTest, TypesAreOrderedByPriorityAndFunctionsFollowTheirType) {
    // The orphan function stands before any type, and the unknown chunk JUNK stands after the
    // function of "five", where the reader has to step over it. "also5" comes last in the file but
    // has to end up second in the list.
    put("order", form("ZARN", func_chunk("orphan") + type_chunk("five", 5) + func_chunk("five") + chunk("JUNK", "x") +
                                  type_chunk("minus", -3) + func_chunk("minus") + type_chunk("zero", 0) +
                                  type_chunk("also5", 5) + func_chunk("also5")));
    Cfg_FiletypeList* list = read("order");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (Cfg_Filetype* t : types(list)) {
        names.push_back(t->type.name);
        EXPECT_EQ(t->node.ln_Pri, t->type.priority);
        for (const std::string& owner : instructions(t)) EXPECT_EQ(owner, t->type.name);
    }
    // Higher priorities come first and equal ones keep their file order: "five" and "also5" both
    // have 5, so the one read first leads. Zero sorts ahead of -3, which shows that the byte is
    // compared as signed.
    EXPECT_EQ(names, (std::vector<std::string>{"five", "also5", "zero", "minus"}));
    EXPECT_EQ(list->node.ln_Pri, -3) << "the lowest priority read";
    EXPECT_EQ(instructions(types(list)[0]), std::vector<std::string>{"five"}) << "the function before any type is dropped";
    EXPECT_STREQ(types(list)[2]->actions[0], "act-zero");
    L_FreeFiletypeList(list);
}

TEST_F(FiletypeTest, EarlyEndOfChunkLeavesStringsUnsetAndSaveWritesThemEmpty) {
    // The chunk ends after the icon path: no action strings at all.
    put("short", form("ZARN", chunk("TYPE", kPictureType.substr(0, 46 + 6 + 4))));
    Cfg_FiletypeList* list = read("short");
    ASSERT_NE(list, nullptr);
    Cfg_Filetype* type = types(list)[0];
    EXPECT_STREQ(type->icon_path, "I:p");
    for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) EXPECT_EQ(type->actions[i], nullptr);
    EXPECT_EQ(save(list, "full"), 0);
    // The input stops at 46 + 6 + 4 = 56 bytes. The sixteen null actions are written as one
    // terminator each, so the saved chunk has 72 bytes and the difference between a missing and an
    // empty action is gone.
    EXPECT_EQ(get("full"), form("ZARN", chunk("TYPE", kPictureType.substr(0, 56) + zeros(16))));
    L_FreeFiletypeList(list);
}

TEST_F(FiletypeTest, FilesWithoutTypesAndBadArguments) {
    // A ZARN file holding nothing but a function gives no list at all, not an empty one. The next
    // file has a good TYPE chunk but is refused for its form type.
    put("none", form("ZARN", func_chunk("x")));
    put("other", form("ILBM", chunk("TYPE", kPictureType)));
    EXPECT_EQ(read("none"), nullptr);
    EXPECT_EQ(read("other"), nullptr);
    EXPECT_EQ(read("missing"), nullptr);
    EXPECT_EQ(L_ReadFiletypes(nullptr, nullptr), nullptr);

    put("types", form("ZARN", chunk("TYPE", kPictureType)));
    Cfg_FiletypeList* list = read("types");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(L_SaveFiletypeList(nullptr, (char*)"T:x"), -1);
    EXPECT_EQ(L_SaveFiletypeList(list, nullptr), -1);
    EXPECT_EQ(L_SaveFiletypeList(list, (char*)""), -1);
    // A list marked ZFTLF_Fixed is refused with -1 before a file appears under the new name.
    list->flags |= ZFTLF_Fixed;
    EXPECT_EQ(save(list, "x"), -1);
    EXPECT_FALSE(exists("x"));
    list->flags &= ~ZFTLF_Fixed;
    L_FreeFiletypeList(list);
}

TEST_F(FiletypeTest, FailedSaveReportsTheErrorAndKeepsTheOldFile) {
    const Bytes old = form("ZARN", chunk("TYPE", kPictureType));
    put("types", old);
    Cfg_FiletypeList* list = read("types");
    ASSERT_NE(list, nullptr);
    for (LONG error : {ERROR_DISK_FULL, ERROR_WRITE_PROTECTED}) {
        host_dos_fail_calls(LVO_Write, 1000, -1, error);
        // A failed write hands back the DOS error itself, unlike the -1 for bad arguments. The old
        // file must survive, so the new bytes cannot simply be written over it.
        EXPECT_EQ(save(list, "types"), error);
        host_dos_reset_failures();
        EXPECT_EQ(get("types"), old);
    }
    // The failure starts with the first allocation and stays on until the reset. The list was read
    // beforehand, so only the save is hit, and the same list serves for this third attempt.
    fail_allocations_from(0);
    EXPECT_EQ(save(list, "types"), ERROR_NO_FREE_STORE);
    host_reset_allocation_failures();
    EXPECT_EQ(get("types"), old);
    L_FreeFiletypeList(list);
}

// Whichever allocations fail while a file is read, the list holds what could be read and no
// function ever lands under a type it does not belong to: the functions of a type that could not
// be made are dropped with it.
TEST_F(FiletypeTest, AllocationFailuresSkipRecordsButNeverMisplaceFunctions) {
    // The types differ in name, and their functions carry those names. If "b" could not be made
    // and its function were hung under "a", instructions() would return "b" for type "a" and the
    // comparison below would fail.
    put("many", form("ZARN", type_chunk("a", 3) + func_chunk("a") + func_chunk("a") + type_chunk("b", 2) +
                                 func_chunk("b") + type_chunk("c", 1) + func_chunk("c")));
    auto read_types = [&] {
        Cfg_FiletypeList* list = read("many");
        // Ends the injected faults before the checks, so they hit the read alone and not the walk
        // through the list or the freeing.
        sweep_end_faults();
        if (!list) return false;
        // The number of types is not checked, since a failed allocation may leave some out. What
        // did arrive must still match its owner.
        for (Cfg_Filetype* t : types(list))
            for (const std::string& owner : instructions(t)) EXPECT_EQ(owner, t->type.name);
        L_FreeFiletypeList(list);
        return true;
    };
    // Every allocation from one on, or one alone (with exec's second try of it after the
    // low-memory handlers), or a DOS function.
    for (FaultKind kind : {FaultKind::AllocationsFromNth, FaultKind::NthAllocationAndItsRetry, FaultKind::DosFunctions})
        sweep_faults(kind, read_types);
}
}  // namespace
