// Configuration records: constructors' defaults, deep copies, lookups and destructors.
#include <cstring>

#include "files_fixture.h"

namespace {
// Gives each test one memory handle that backs most of the records it builds. The handle is made
// after the base SetUp and freed before the base TearDown, so a test must not keep a record from
// it past its own end.
class RecordsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        memory_ = L_NewMemHandle(0, 0, 0);  // not cleared: constructors must not rely on it
        ASSERT_NE(memory_, nullptr);
    }
    void TearDown() override {
        L_FreeMemHandle(memory_);
        FilesTest::TearDown();
    }
    // Builds a function of type 3 whose instructions keep the order of `lines`, because each one
    // is added at the tail. The caller frees the result with L_FreeFunction.
    Cfg_Function* function_with(std::initializer_list<std::pair<short, const char*>> lines) {
        Cfg_Function* f = L_NewFunction(memory_, 3);
        for (auto& [type, text] : lines) AddTailMin(&f->instructions, &L_NewInstruction(memory_, type, (char*)text)->node);
        return f;
    }
    // Flattens the instruction list into "type:text;" parts, so that one string comparison checks
    // order, types and texts together. INST_COMMAND "Copy" followed by INST_AREXX "rx x" reads
    // "0:Copy;4:rx x;", and an instruction without text shows as "(null)".
    static std::string instructions(const Cfg_Function* f) {
        std::string out;
        // An exec list ends in a marker node whose successor is null, so the loop stops before
        // treating that marker as an instruction, and an empty list gives an empty string.
        for (MinNode* n = f->instructions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            // The cast is valid only while the node is the first member of Cfg_Instruction.
            auto* ins = (Cfg_Instruction*)n;
            out += std::to_string(ins->type) + ":" + (ins->string ? ins->string : "(null)") + ";";
        }
        return out;
    }
    APTR memory_ = nullptr;
};

TEST_F(RecordsTest, ConstructorsGiveTheirDefaults) {
    Cfg_Function* f = L_NewFunction(memory_, 7);
    EXPECT_EQ(f->function.func_type, 7);
    EXPECT_EQ(f->function.code, 0xFFFF);
    EXPECT_EQ(f->function.qual_mask, 0xFFFF);
    EXPECT_EQ(f->function.flags2, 0u);
    EXPECT_TRUE(IsListEmpty(&f->instructions));
    L_FreeFunction(f);

    Cfg_ButtonFunction* bf = L_NewButtonFunction(memory_, 2);
    EXPECT_EQ(bf->function.code, 0xFFFF);
    // A button function starts with a qualifier mask of 0, where the plain function above starts
    // with 0xFFFF.
    EXPECT_EQ(bf->function.qual_mask, 0);
    EXPECT_EQ(bf->label, nullptr);
    EXPECT_EQ(bf->node.ln_Name, nullptr);
    EXPECT_EQ(bf->image, nullptr);
    L_FreeButtonFunction(bf);

    Cfg_Button* b = L_NewButtonWithFunc(memory_, (char*)"Copy", 4);
    EXPECT_EQ(b->button.fpen, 1);
    EXPECT_EQ(b->current, 0);
    auto* only = (Cfg_ButtonFunction*)b->function_list.mlh_Head;
    EXPECT_STREQ(only->label, "Copy");
    EXPECT_STREQ(only->node.ln_Name, "Copy");
    // The label and the node name hold the same text but must be two separate strings, so that
    // replacing or freeing one leaves the other intact.
    EXPECT_NE(only->label, only->node.ln_Name);
    EXPECT_EQ(only->function.func_type, 4);
    L_FreeButton(b);

    Cfg_Filetype* t = L_NewFiletype(memory_);
    for (int i = 0; i < FILETYPE_ACTION_COUNT; i++) EXPECT_EQ(t->actions[i], nullptr);
    // A null successor marks a filetype that is in no list. L_CopyFiletype has to return its copy
    // in the same state.
    EXPECT_EQ(t->node.ln_Succ, nullptr);
    L_FreeFiletype(t);

    Cfg_Lister* l = L_NewLister((char*)"Work:");
    EXPECT_STREQ(l->path, "Work:");
    L_FreeListerDef(l);
    // A lister made without a path must also get through construction and destruction; nothing
    // else is checked here.
    L_FreeListerDef(L_NewLister(nullptr));
}

TEST_F(RecordsTest, NewBanksWithAndWithoutDefaults) {
    Cfg_ButtonBank* bank = L_NewButtonBank(TRUE, 1);
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->window.name, "Untitled");
    EXPECT_EQ(bank->window.pos.Left, -1);
    EXPECT_EQ(bank->window.pos.Top, 0);
    EXPECT_EQ(bank->window.pos.Width, 128);
    EXPECT_EQ(bank->window.pos.Height, -1);
    EXPECT_EQ(bank->window.columns, 1);
    EXPECT_EQ(bank->window.rows, 1);
    EXPECT_STREQ(bank->window.font_name, "topaz.font");
    EXPECT_EQ(bank->window.font_size, 8);
    EXPECT_TRUE(bank->window.flags & ZBWF_Graphic);
    ASSERT_FALSE(IsListEmpty(&bank->buttons));
    auto* button = (Cfg_Button*)bank->buttons.lh_Head;
    EXPECT_TRUE(button->button.flags & ZBTF_Graphic);
    // The button that comes with a default bank has no functions, so code that takes the head of
    // its function list must test for an empty list first.
    EXPECT_TRUE(IsListEmpty(&button->function_list));
    L_CloseButtonBank(bank);

    bank = L_NewButtonBank(FALSE, 0);
    EXPECT_STREQ(bank->window.name, "");
    EXPECT_TRUE(IsListEmpty(&bank->buttons));
    L_CloseButtonBank(bank);
    L_CloseButtonBank(nullptr);

    host_fail_allocations(1);
    // One injected failure is enough: the constructor returns null and not a bank without its
    // default button.
    EXPECT_EQ(L_NewButtonBank(TRUE, 0), nullptr);
}

TEST_F(RecordsTest, CopiesAreDeepAndKeepTheStoredParts) {
    Cfg_Function* f = function_with({{INST_COMMAND, "Copy"}, {INST_AREXX, "rx x"}});
    f->function.flags = 0x1234;
    f->function.qual = 0x11;
    Cfg_Function* copy = L_CopyFunction(f, memory_, nullptr);
    ASSERT_NE(copy, nullptr);
    // Compares the whole stored part at once, which covers the flags and qualifier set above as
    // well as the constructor's defaults.
    EXPECT_EQ(memcmp(&copy->function, &f->function, sizeof(CFG_FUNC)), 0);
    EXPECT_EQ(instructions(copy), "0:Copy;4:rx x;");
    // Equal text at different addresses shows that the strings were duplicated, so either function
    // can be freed first.
    EXPECT_NE(((Cfg_Instruction*)copy->instructions.mlh_Head)->string, ((Cfg_Instruction*)f->instructions.mlh_Head)->string);
    L_FreeFunction(copy);

    // Into a given target; an instruction without text is copied without text.
    AddTailMin(&f->instructions, &L_NewInstruction(memory_, INST_LABEL, nullptr)->node);
    Cfg_ButtonFunction* target = L_NewButtonFunction(memory_, 0);
    // With a target given, the copy fills that record and returns the same pointer; with null, as
    // above, it allocates a new function.
    EXPECT_EQ(L_CopyFunction(f, memory_, target), target);
    EXPECT_EQ(instructions(target), "0:Copy;4:rx x;5:(null);");
    L_FreeButtonFunction(target);

    Cfg_Function* empty = L_NewFunction(memory_, 1);
    copy = L_CopyFunction(empty, memory_, nullptr);
    EXPECT_TRUE(IsListEmpty(&copy->instructions));
    L_FreeFunction(copy);
    L_FreeFunction(empty);
    EXPECT_EQ(L_CopyFunction(nullptr, memory_, nullptr), nullptr);

    // A failed instruction copy frees a function made by the copy.
    host_fail_allocations(1, 2);
    EXPECT_EQ(L_CopyFunction(f, memory_, nullptr), nullptr);
    host_reset_allocation_failures();
    L_FreeFunction(f);
}

TEST_F(RecordsTest, ButtonCopiesChooseTheirForm) {
    Cfg_Button* b = L_NewButtonWithFunc(memory_, (char*)"Disk.iff", 0);
    // Sets bits besides ZBTF_Graphic, the top one included, because the copy may change the
    // graphic bit alone. The masked comparison in the loop checks the rest.
    b->button.flags = ZBTF_Graphic | ZBTF_Pairs | 0x80000000u;
    b->button.bpen = 3;
    struct Case {
        short type;
        bool graphic;
    };
    // Type -1 keeps the form of the source, 0 clears ZBTF_Graphic and 1 sets it. The source is
    // graphic here, so -1 and 1 give the same result and 0 is the case that shows a change.
    for (Case c : {Case{-1, true}, Case{0, false}, Case{1, true}}) {
        Cfg_Button* copy = L_CopyButton(b, memory_, c.type);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(bool(copy->button.flags & ZBTF_Graphic), c.graphic) << c.type;
        EXPECT_EQ(copy->button.flags & ~ZBTF_Graphic, b->button.flags & ~ZBTF_Graphic);
        EXPECT_EQ(copy->button.bpen, 3);
        auto* func = (Cfg_ButtonFunction*)copy->function_list.mlh_Head;
        EXPECT_STREQ(func->label, "Disk.iff");
        EXPECT_STREQ(func->node.ln_Name, "Disk.iff");
        L_FreeButton(copy);
    }
    EXPECT_EQ(L_CopyButton(nullptr, memory_, 0), nullptr);
    L_FreeButton(b);
}

TEST_F(RecordsTest, BankCopyHasItsOwnMemoryAndStartMenu) {
    Cfg_ButtonBank* bank = L_NewButtonBank(TRUE, 0);
    strcpy(bank->path, "ZARN5:buttons/Tools");
    strcpy(bank->backpic, "Back.iff");
    // The button comes from the bank's own memory and not from memory_, so it shares the lifetime
    // of the bank that holds it.
    AddTail(&bank->buttons, &L_NewButtonWithFunc(bank->memory, (char*)"Two", 0)->node);
    bank->startmenu = (CFG_STRT*)L_AllocMemH(bank->memory, sizeof(CFG_STRT));
    // Clears the whole record before the label is set, so that the copy never reads an unset
    // field.
    memset(bank->startmenu, 0, sizeof(CFG_STRT));
    strcpy(bank->startmenu->label, "Start");
    Cfg_ButtonBank* copy = L_CopyButtonBank(bank);
    // The source is closed before the copy is looked at. A pointer still shared with it would now
    // lead into freed memory, so the checks below also test that the copy stands alone.
    L_CloseButtonBank(bank);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->window.name, "Untitled");
    EXPECT_STREQ(copy->path, "ZARN5:buttons/Tools");
    EXPECT_STREQ(copy->backpic, "Back.iff");
    ASSERT_NE(copy->startmenu, nullptr);
    EXPECT_STREQ(copy->startmenu->label, "Start");
    // The head is the default button that L_NewButtonBank(TRUE, 0) made, so the added "Two" is its
    // successor.
    auto* second = (Cfg_Button*)copy->buttons.lh_Head->ln_Succ;
    EXPECT_STREQ(((Cfg_ButtonFunction*)second->function_list.mlh_Head)->label, "Two");
    L_CloseButtonBank(copy);
    EXPECT_EQ(L_CopyButtonBank(nullptr), nullptr);
}

TEST_F(RecordsTest, FindFunctionTypePassesOverExcludedFunctions) {
    List list;
    NewList(&list);
    Cfg_Function* a = L_NewFunction(memory_, 1);
    Cfg_Function* hidden = L_NewFunction(memory_, 2);
    hidden->function.flags2 = ZFNF2_NotFindable;
    Cfg_Function* b = L_NewFunction(memory_, 2);
    // The hidden function stands before `b` and has the same type, so a search for type 2 that
    // ignored ZFNF2_NotFindable would return the wrong one.
    for (Cfg_Function* f : {a, hidden, b}) AddTail(&list, &f->node);
    EXPECT_EQ(L_FindFunctionType(&list, 2), b);
    EXPECT_EQ(L_FindFunctionType(&list, 1), a);
    EXPECT_EQ(L_FindFunctionType(&list, 9), nullptr);
    EXPECT_EQ(L_FindFunctionType(nullptr, 1), nullptr);
    // The functions are freed while still linked, which is fine only because the local list is not
    // walked again.
    for (Cfg_Function* f : {a, hidden, b}) L_FreeFunction(f);
}

TEST_F(RecordsTest, FiletypesCopyAndFreeThemselves) {
    auto* list = (Cfg_FiletypeList*)L_AllocMemH(memory_, sizeof(Cfg_FiletypeList));
    memset(list, 0, sizeof(*list));
    // Zeroed memory is not yet an empty exec list: NewList has to point the head and tail fields
    // at each other before AddTail can be used.
    NewList(&list->filetype_list);
    Cfg_Filetype* t = L_NewFiletype(memory_);
    strcpy(t->type.name, "Picture");
    t->type.priority = -5;
    t->recognition = (UBYTE*)L_AllocMemH(memory_, 4);
    // The four bytes are the three of the pattern and the literal's closing NUL, which the string
    // comparison of the copy relies on.
    memcpy(t->recognition, "\x01\x02\x03", 4);
    t->actions[15] = (char*)L_AllocMemH(memory_, 5);
    strcpy(t->actions[15], "show");
    AddTail(&t->function_list, &function_with({{INST_COMMAND, "View"}})->node);
    Cfg_Filetype* copy = L_CopyFiletype(t, memory_);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->type.name, "Picture");
    EXPECT_EQ(copy->type.priority, -5);
    EXPECT_STREQ((char*)copy->recognition, "\x01\x02\x03");
    EXPECT_STREQ(copy->actions[15], "show");
    EXPECT_EQ(copy->actions[0], nullptr);
    EXPECT_EQ(instructions((Cfg_Function*)copy->function_list.lh_Head), "0:View;");
    // The copy belongs to no list until the caller adds it, whatever list the source is in.
    EXPECT_EQ(copy->node.ln_Succ, nullptr);
    AddTail(&list->filetype_list, &t->node);
    AddTail(&list->filetype_list, &copy->node);

    list->flags = ZFTLF_Fixed;
    L_FreeFiletypeList(list);
    // With ZFTLF_Fixed set, the call above leaves both the list and its entries in place, so the
    // list may still be read here.
    EXPECT_EQ(list->filetype_list.lh_Head, &t->node);
    L_FreeFiletype(t);  // unlinks itself
    EXPECT_EQ(list->filetype_list.lh_Head, &copy->node);
    list->flags = 0;
    // Once the flag is cleared, the same call frees the list with `copy` still in it, so neither
    // may be used afterwards.
    L_FreeFiletypeList(list);
}
}  // namespace
