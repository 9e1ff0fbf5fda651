// Button-bank files and the chunk-level button and function readers and writers.
#include <cstring>

#include "files_fixture.h"

namespace {
// Appends at the tail, so instructions are stored in the order of the calls.
void add_instruction(Cfg_ButtonBank* bank, Cfg_Function* f, short type, const char* text) {
    AddTailMin(&f->instructions, &L_NewInstruction(bank->memory, type, (char*)text)->node);
}

// Copies both strings into the bank's memory. A null stays null and is not turned into an empty
// string, a difference the marker test depends on.
Cfg_ButtonFunction* add_function(Cfg_ButtonBank* bank, Cfg_Button* b, const char* name, const char* label) {
    Cfg_ButtonFunction* f = L_NewButtonFunction(bank->memory, 0);
    f->node.ln_Name = name ? strcpy((char*)L_AllocMemH(bank->memory, strlen(name) + 1), name) : nullptr;
    f->label = label ? strcpy((char*)L_AllocMemH(bank->memory, strlen(label) + 1), label) : nullptr;
    // Marks the function as current form. Without it the reader would work out a mask of its own
    // and replace the stored qual_mask and qual_same.
    f->function.flags2 = ZFNF2_QualMask;
    // The list holds MinNodes; the cast works because a Node begins with the same two links.
    AddTailMin(&b->function_list, (MinNode*)&f->node);
    return f;
}

// Two buttons: "Copy" (name equal to its label) with two instructions and a key, and one whose
// function has a name of its own.
Cfg_ButtonBank* sample_bank() {
    Cfg_ButtonBank* bank = L_NewButtonBank(FALSE, 0);
    strcpy(bank->window.name, "Tools");
    bank->window.pos = IBox{10, 20, 300, 40};
    strcpy(bank->window.font_name, "topaz.font");
    bank->window.font_size = 8;
    bank->window.columns = 2;
    bank->window.rows = 1;
    // The extra bit 0x400 is there to be dropped: the saver must write only ZBWF_Graphic and clear
    // the bit in the caller's record too.
    bank->window.flags = ZBWF_Graphic | 0x400;
    strcpy(bank->backpic, "Backdrop.pic");
    Cfg_Button* copy = L_NewButton(bank->memory);
    AddTail(&bank->buttons, &copy->node);
    // Name and label are equal, so the file holds the label once, followed by the marker 01 00 in
    // place of the name.
    Cfg_ButtonFunction* f = add_function(bank, copy, "Copy", "Copy");
    f->function.flags = 1;
    f->function.code = 0x45;
    f->function.qual = 0x11;
    f->function.qual_mask = 0xFFFF;
    f->function.qual_same = 5;
    add_instruction(bank, f, INST_COMMAND, "Copy");
    add_instruction(bank, f, INST_AREXX, "rx x");
    Cfg_Button* blank = L_NewButton(bank->memory);
    AddTail(&bank->buttons, &blank->node);
    // Name and label differ, so both strings are stored, label first. No key is set, and the
    // default code 0xFFFF shows up in the file as FF FF.
    add_function(bank, blank, "Run", "Go");
    return bank;
}

// The file of sample_bank(), written down from the stored layouts.
const Bytes kBankBody =
    chunk("BTNW", field("Tools", 32) +                      //  0 name
                      hex("00 0A 00 14 01 2C 00 28") +      // 32 pos: 10, 20, 300, 40
                      field("topaz.font", 31) +             // 40 font_name
                      hex("08") +                           // 71 font_size
                      hex("00 02  00 01") +                 // 72 columns, 74 rows
                      hex("00 00 00 02")) +                 // 76 flags: ZBWF_Graphic, 0x400 cleared
    chunk("BPIC", cstr("Backdrop.pic")) +
    chunk("BUTN", hex("01 00  00 00 00 10  00 01  00 00  00 00 00 00") +  // fpen, bpen, flags (pairs), count, pads
                      cstr("Copy") + hex("01 00")) +                       // label, name = label
    chunk("FUNC", hex("00 00 00 01  00 00 00 04  00 00 00 00") +  // flags, flags2 (qual mask), pad_1
                      hex("00 45  00 11  00 00  FF FF  00 05") +  // code, qual, func_type, qual_mask, qual_same
                      cstr("Copy") + hex("00 00") + cstr("rx x") + hex("00 04")) +
    chunk("BUTN", hex("01 00  00 00 00 10  00 01  00 00  00 00 00 00") + cstr("Go") + cstr("Run")) +
    chunk("FUNC", hex("00 00 00 00  00 00 00 04  00 00 00 00  FF FF  00 00  00 00  00 00  00 00"));

// Adds saving, opening and a text summary of banks to the file fixture, so that a test can compare
// whole banks as strings.
class BankFilesTest : public FilesTest {
protected:
    LONG save(Cfg_ButtonBank* bank, const std::string& name) {
        // A local copy, because the call takes a writable char pointer.
        std::string p = path(name);
        return L_SaveButtonBank(bank, p.data());
    }
    Cfg_ButtonBank* open(const std::string& name) {
        std::string p = path(name);
        return L_OpenButtonBank(p.data());
    }
    // A readable summary of a bank: window, buttons, functions, instructions.
    static std::string describe(const Cfg_ButtonBank* bank) {
        std::string out = std::string(bank->window.name) + "/" + bank->window.font_name + " " +
                          std::to_string(bank->window.columns) + "x" + std::to_string(bank->window.rows) +
                          " flags " + std::to_string(bank->window.flags) + " pic " + bank->backpic + "\n";
        // Exec lists end in a node without a successor, which is part of the list header and not a
        // button, so the loop stops before using it.
        for (Node* n = bank->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto* b = (Cfg_Button*)n;
            out += "button " + std::to_string(b->button.flags) + " count " + std::to_string(b->button.count) + "\n";
            for (MinNode* m = b->function_list.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
                auto* f = (Cfg_ButtonFunction*)m;
                // Null strings are printed as (null), so that they stand apart from empty ones.
                out += "  [" + std::string(f->node.ln_Name ? f->node.ln_Name : "(null)") + "|" +
                       (f->label ? f->label : "(null)") + "] code " + std::to_string(f->function.code) + " qual " +
                       std::to_string(f->function.qual) + " mask " + std::to_string(f->function.qual_mask) + " same " +
                       std::to_string(f->function.qual_same) + ":";
                for (MinNode* i = f->instructions.mlh_Head; i->mln_Succ; i = i->mln_Succ)
                    out += " " + std::to_string(((Cfg_Instruction*)i)->type) + "=" + ((Cfg_Instruction*)i)->string;
                out += "\n";
            }
        }
        return out;
    }
};

TEST_F(BankFilesTest, SavedBankMatchesTheStoredLayoutAndRoundTrips) {
    Cfg_ButtonBank* bank = sample_bank();
    ASSERT_EQ(save(bank, "Tools"), 0);
    // Compares the complete file, so a changed chunk order, size or pad byte fails here as well as
    // a wrong field.
    EXPECT_EQ(get("Tools"), form("ZARN", kBankBody));
    // The saver's own changes to the caller's records.
    EXPECT_EQ(bank->window.flags, (ULONG)ZBWF_Graphic);
    // sample_bank does not set the count itself; the saver brings it in line with the function
    // list, which holds one entry.
    EXPECT_EQ(((Cfg_Button*)bank->buttons.lh_Head)->button.count, 1);
    EXPECT_NE(std::string(bank->path).find("Tools"), std::string::npos);

    Cfg_ButtonBank* back = open("Tools");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(describe(back),
              "Tools/topaz.font 2x1 flags 2 pic Backdrop.pic\n"
              "button 16 count 1\n"
              "  [Copy|Copy] code 69 qual 17 mask 65535 same 5: 0=Copy 4=rx x\n"
              "button 16 count 1\n"
              "  [Run|Go] code 65535 qual 0 mask 0 same 0:\n");
    // Holds only after the save: before it the caller's window flags still had 0x400 set and the
    // summaries would differ.
    EXPECT_EQ(describe(back), describe(bank));
    // The position is not part of describe, so it is compared separately.
    EXPECT_EQ(memcmp(&back->window.pos, &bank->window.pos, sizeof(IBox)), 0);
    // Saving what was read must give the same bytes, which shows that reading lost nothing the
    // file stores.
    ASSERT_EQ(save(back, "Again"), 0);
    EXPECT_EQ(get("Again"), get("Tools"));
    L_CloseButtonBank(back);
    L_CloseButtonBank(bank);
}

TEST_F(BankFilesTest, ReaderTakesOlderFormsAndOddChunks) {
    // Without the pairs flag 0x10 each string is a label of its own, and the name is made from it.
    // For a graphic button that is the file part up to its first dot: Images/Disk.brush.iff gives
    // Disk, and Work:pics/Long.name.iff gives Long.
    Bytes old_graphic = chunk("BUTN", hex("02 00  00 00 00 04  00 00  00 00  00 00 00 00") +  // ZBTF_Graphic, old form
                                          cstr("Images/Disk.brush.iff") + cstr("Work:pics/Long.name.iff"));
    Bytes old_text = chunk("BUTN", hex("01 00  00 00 00 00  00 00  00 00  00 00 00 00") + cstr("A") + cstr("B") +
                                       cstr("C") + cstr("D"));  // at most three functions
    // With flags2 at 0 the stored mask 0x1234 and same value 7 do not count: the reader derives
    // 0xFFFF and 5 from the qualifier 0x11. Of an instruction's two type bytes only the second is
    // used, so 01 04 is read as type 4.
    Bytes old_func = chunk("FUNC", hex("00 00 00 00  00 00 00 00  00 00 00 00  00 10  00 11  00 01  12 34  00 07") +
                                       cstr("echo") + hex("00 FF") + cstr("rx") + hex("01 04"));
    // After the font come size 8, columns 0, rows 0 and flags 0x102, which fills the 80 bytes of a
    // window record.
    Bytes window = chunk("BTNW", field("Old", 32) + zeros(8) + field("topaz.font", 31) + hex("08 00 00 00 00 00 00 01 02"));
    // The chunks before the window, a start menu, an unknown chunk and a function without a
    // button, must leave no trace. After the graphic button, three function chunks meet two
    // functions: the first two fill them in order and the third has nowhere to go.
    put("old", form("ZARN", chunk("STRT", zeros(382)) + chunk("XTRA", "skip me") + chunk("FUNC", zeros(22)) + window +
                                old_graphic + old_func + chunk("FUNC", zeros(22)) + chunk("FUNC", zeros(22)) + old_text));
    Cfg_ButtonBank* bank = open("old");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->startmenu, nullptr) << "a start menu before the window belongs to no bank";
    EXPECT_EQ(bank->window.flags, 0x2u) << "bit 0x100 is cleared on reading";
    EXPECT_EQ(bank->window.columns, 0);
    // The stored count of 0 is reported as it stands, although the functions are there. The text
    // button has no function chunks, so its functions keep their defaults, code 65535 and mask 0,
    // while a zeroed function chunk gives code 0 and mask 65535.
    EXPECT_EQ(describe(bank),
              "Old/topaz.font 0x0 flags 2 pic \n"
              "button 4 count 0\n"
              "  [Disk|Images/Disk.brush.iff] code 16 qual 17 mask 65535 same 5: 255=echo 4=rx\n"
              "  [Long|Work:pics/Long.name.iff] code 0 qual 0 mask 65535 same 0:\n"
              "button 0 count 0\n"
              "  [A|A] code 65535 qual 0 mask 0 same 0:\n"
              "  [B|B] code 65535 qual 0 mask 0 same 0:\n"
              "  [C|C] code 65535 qual 0 mask 0 same 0:\n");
    // Opening leaves 0 columns and 0 rows alone; saving raises each to 1, as the second open
    // shows.
    ASSERT_EQ(save(bank, "old"), 0);
    L_CloseButtonBank(bank);
    bank = open("old");
    EXPECT_EQ(bank->window.columns, 1);
    EXPECT_EQ(bank->window.rows, 1);
    L_CloseButtonBank(bank);
}

TEST_F(BankFilesTest, MissingAndRepeatedNamesUseTheMarker) {
    Cfg_ButtonBank* bank = L_NewButtonBank(FALSE, 0);
    Cfg_Button* button = L_NewButton(bank->memory);
    AddTail(&bank->buttons, &button->node);
    // Three cases for the writer: both strings missing, both empty, and a label without a name.
    add_function(bank, button, nullptr, nullptr);
    add_function(bank, button, "", "");
    add_function(bank, button, nullptr, "Label");
    std::string p = path("marks");
    IFFHandle* iff = L_IFFOpen(p.data(), MODE_NEWFILE, ID_ZARN);
    ASSERT_TRUE(L_SaveButton(iff, button));
    L_IFFClose(iff);
    // Each function is label, then name. A missing name is written as the marker 01 00, also
    // behind an empty or missing label, whereas an empty name is written as an empty string even
    // though it equals its label.
    Bytes strings = cstr("") + hex("01 00") + cstr("") + cstr("") + cstr("Label") + hex("01 00");
    // Skips the 12-byte form header, then the 8-byte chunk header and the 14-byte button record,
    // which leaves the strings alone.
    EXPECT_EQ(get("marks").substr(12, 8 + 14 + strings.size()).substr(22), strings);
    L_CloseButtonBank(bank);

    iff = L_IFFOpen(p.data(), MODE_OLDFILE, ID_ZARN);
    ASSERT_EQ(L_IFFNextChunk(iff, 0), ID_BUTN);
    // Stands in for a bank's memory, since a single button is read here without a bank.
    APTR memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
    Cfg_Button* back = L_ReadButton(iff, memory);
    // Closed before the button is looked at: nothing in the button may depend on the open file.
    L_IFFClose(iff);
    std::string names;
    for (MinNode* m = back->function_list.mlh_Head; m->mln_Succ; m = m->mln_Succ)
        names += std::string("[") + ((Cfg_ButtonFunction*)m)->node.ln_Name + "|" + ((Cfg_ButtonFunction*)m)->label + "]";
    // Reading gives no null strings: what was saved as missing comes back empty, or as the label
    // where there is one.
    EXPECT_EQ(names, "[|][|][Label|Label]");
    // The button goes before the memory handle it was read into.
    L_FreeButton(back);
    L_FreeMemHandle(memory);
}

TEST_F(BankFilesTest, BareNamesAreLookedUpInTheButtonsDirectory) {
    BPTR dir = CreateDir("ZARN5:buttons");
    ASSERT_NE(dir, 0u);
    UnLock(dir);
    Cfg_ButtonBank* bank = sample_bank();
    ASSERT_EQ(L_SaveButtonBank(bank, (char*)"ZARN5:buttons/Tools"), 0);
    L_CloseButtonBank(bank);
    // CurrentDir returns the old lock while setting a new one, so two calls are needed to read the
    // current directory without changing it.
    BPTR before = CurrentDir(0);
    CurrentDir(before);
    bank = L_OpenButtonBank((char*)"Tools");
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->window.name, "Tools");
    EXPECT_EQ(CurrentDir(before), before) << "the current directory is given back";
    L_CloseButtonBank(bank);
    // The path leads nowhere in this test; the bank is still found, because its last part, Tools,
    // is looked up in the buttons directory.
    bank = L_OpenButtonBank((char*)"Somewhere:else/Tools");
    ASSERT_NE(bank, nullptr);
    L_CloseButtonBank(bank);
    EXPECT_EQ(L_OpenButtonBank((char*)"Nothing"), nullptr);
    EXPECT_EQ(L_OpenButtonBank(nullptr), nullptr);
}

TEST_F(BankFilesTest, OldStartMenuBecomesOneButtonPerItem) {
    Cfg_ButtonBank* bank = L_NewButtonBank(FALSE, 0);
    bank->startmenu = (CFG_STRT*)L_AllocMemH(bank->memory, sizeof(CFG_STRT));
    memset(bank->startmenu, 0, sizeof(CFG_STRT));
    // The first button stands for the start button itself and yields no item; each later button is
    // a group of menu items.
    Cfg_Button* start = L_NewButton(bank->memory);
    add_function(bank, start, "start", "Start");
    Cfg_Button* group1 = L_NewButton(bank->memory);
    // A nonzero type, so that the summary can show the conversion resetting it to 0.
    add_function(bank, group1, "A", "A")->function.func_type = 9;
    add_function(bank, group1, nullptr, "");  // empty: dropped
    add_function(bank, group1, "B", "B");
    Cfg_Button* group2 = L_NewButton(bank->memory);
    add_function(bank, group2, "D", "D");
    for (Cfg_Button* b : {start, group1, group2}) AddTail(&bank->buttons, &b->node);
    // Written by hand so the record keeps its old form on the way through the file.
    std::string p = path("menu");
    IFFHandle* iff = L_IFFOpen(p.data(), MODE_NEWFILE, ID_ZARN);
    ASSERT_NE(iff, nullptr);
    // A name and 48 zero bytes make the 80 bytes of a window record.
    Bytes btnw = field("Menu", 32) + zeros(48);
    ASSERT_TRUE(L_IFFWriteChunk(iff, btnw.data(), ID_BTNW, 80));
    Bytes strt = zeros(382);
    // The record is all zero, so its converted flag is clear and opening the file has to convert
    // the menu.
    ASSERT_TRUE(L_IFFWriteChunk(iff, strt.data(), ID_STRT, 382));
    for (Node* n = bank->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ) ASSERT_TRUE(L_SaveButton(iff, (Cfg_Button*)n));
    L_IFFClose(iff);
    // From here on the test works with what the file holds, not with the records built above.
    L_CloseButtonBank(bank);

    bank = open("menu");
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->startmenu, nullptr);
    EXPECT_TRUE(bank->startmenu->flags & ZSMF_Converted);
    // The file holds 0 for these pens; the conversion fills in 1, 1 and 2.
    EXPECT_EQ(bank->startmenu->fpen, 1);
    EXPECT_EQ(bank->startmenu->label_fpen, 1);
    EXPECT_EQ(bank->startmenu->sel_fpen, 2);
    std::string summary;
    for (Node* n = bank->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* b = (Cfg_Button*)n;
        auto* f = (Cfg_ButtonFunction*)b->function_list.mlh_Head;
        summary += std::string(f->node.ln_Name) + ":" + std::to_string(b->button.flags) + ":" +
                   std::to_string(f->function.func_type) + " ";
    }
    // Each item becomes a button of its own with flag 16. The first of a group has 64 added,
    // giving 80, so A and D open groups and B follows A. The start button and the empty function
    // are gone.
    EXPECT_EQ(summary, "A:80:0 B:16:0 D:80:0 ");
    L_CloseButtonBank(bank);
    // A null bank must be accepted without a crash.
    L_ConvertStartMenu(nullptr);
}

TEST_F(BankFilesTest, SecondWindowChunkStartsTheBankAgain) {
    Bytes window1 = chunk("BTNW", field("First", 32) + zeros(48));
    Bytes window2 = chunk("BTNW", field("Second", 32) + zeros(48));
    // Placed between the two windows, so that it belongs to the bank which the second window
    // discards.
    Bytes button = chunk("BUTN", hex("01 00  00 00 00 10  00 01  00 00  00 00 00 00") + cstr("L") + cstr("N"));
    // 300 characters are more than the picture field holds; 255 of them and the terminator remain.
    put("twice", form("ZARN", window1 + button + window2 + chunk("BPIC", Bytes(300, 'p'))));
    Cfg_ButtonBank* bank = open("twice");
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->window.name, "Second");
    EXPECT_TRUE(IsListEmpty(&bank->buttons));
    EXPECT_EQ(strlen(bank->backpic), 255u) << "the picture name always ends inside its field";
    L_CloseButtonBank(bank);
}
TEST_F(BankFilesTest, OldFunctionsGetAQualifierMask) {
    // The first two members go into the file; the last two are expected after reading.
    struct Case {
        UWORD qual;
        ULONG flags2;
        UWORD mask, same;
    };
    // Either shift adds 1 to qual_same and either alt adds 4, so 0x11 gives 1 + 4 = 5, while caps
    // lock adds nothing. The stored mask 0x1234 and same value 2 are equal in all cases, so it
    // shows whether they were kept or replaced.
    const Case cases[] = {
        {0x11, 0, 0xFFFF, 5},       // left shift and left alt
        {0x20, 0, 0xFFFF, 4},       // right alt
        {0x02, 0, 0xFFFF, 1},       // right shift
        {0x04, 0, 0xFFFF, 0},       // caps lock alone
        {0x11, ZFNF2_QualMask, 0x1234, 2},  // current form: kept as stored
    };
    Bytes file;
    for (const Case& c : cases)
        file += chunk("FUNC", be32(0) + be32(c.flags2) + be32(0) + be16(0x45) + be16(c.qual) + be16(0) + be16(0x1234) + be16(2) +
                                  cstr("x") + hex("00 05"));
    put("funcs", form("ZARN", file));
    std::string p = path("funcs");
    IFFHandle* iff = L_IFFOpen(p.data(), MODE_OLDFILE, ID_ZARN);
    ASSERT_NE(iff, nullptr);
    APTR memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
    List list;
    NewList(&list);
    for (const Case& c : cases) {
        // The chunks come in the order of the cases, so one pass over the file checks them all.
        ASSERT_EQ(L_IFFNextChunk(iff, ID_FUNC), ID_FUNC);
        Cfg_Function* f = L_ReadFunction(iff, memory, &list, nullptr);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(list.lh_TailPred, &f->node) << "appended to the list";
        EXPECT_EQ(f->function.qual_mask, c.mask) << c.qual;
        EXPECT_EQ(f->function.qual_same, c.same) << c.qual;
        EXPECT_TRUE(f->function.flags2 & ZFNF2_QualMask);
        // The bytes 00 05 behind the string are the instruction's type.
        EXPECT_EQ(((Cfg_Instruction*)f->instructions.mlh_Head)->type, INST_LABEL);
    }
    L_IFFClose(iff);
    L_FreeMemHandle(memory);
}
TEST_F(BankFilesTest, StartMenuRecordMatchesTheStoredLayout) {
    Cfg_ButtonBank* bank = L_NewButtonBank(FALSE, 0);
    strcpy(bank->window.name, "Menu");
    bank->startmenu = (CFG_STRT*)L_AllocMemH(bank->memory, sizeof(CFG_STRT));
    CFG_STRT* menu = bank->startmenu;
    // Cleared so that the bytes after each string, and the pads left unset, are the zeros the
    // expected record has.
    memset(menu, 0, sizeof(*menu));
    strcpy(menu->label, "Start");
    strcpy(menu->image, "Images/start.iff");
    menu->flags = 0x1;
    menu->fpen = 3;
    menu->label_fpen = 4;
    menu->sel_fpen = 5;
    menu->pad1 = 6;
    // Pads are saved like other fields, so a value here must turn up at offset 308.
    menu->pad[0] = 7;
    strcpy(menu->label_fontname, "topaz.font");
    menu->label_fontsize = 8;
    ASSERT_EQ(save(bank, "menu"), 0);
    EXPECT_EQ(menu->flags, 0x101u) << "a saved start menu is in the current form";
    // The parts add up to 40 + 256 + 4 + 8 + 32 + 40 + 2 = 382 bytes.
    const Bytes strt = field("Start", 40) +               //   0 label
                       field("Images/start.iff", 256) +   //  40 image
                       hex("00 00 01 01") +               // 296 flags: ZSMF_Converted and the caller's bit
                       hex("00 03  00 04  00 05  00 06") +  // 300 fpen, label_fpen, sel_fpen, pad1
                       hex("00 00 00 07") + zeros(28) +   // 308 pad[8]
                       field("topaz.font", 40) +          // 340 label_fontname
                       hex("00 08");                      // 380 label_fontsize
    const Bytes file = get("menu");
    // The start menu follows the window directly: 12 bytes of form header, then 8 + 80 for the
    // window chunk, put it at offset 100.
    EXPECT_EQ(file.substr(12 + 8 + 80, 8 + 382), chunk("STRT", strt));
    L_CloseButtonBank(bank);

    bank = open("menu");
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(bank->startmenu, nullptr);
    EXPECT_STREQ(bank->startmenu->image, "Images/start.iff");
    // The saved flag 0x100 keeps the menu from being converted on opening, which would have put 2
    // here.
    EXPECT_EQ(bank->startmenu->sel_fpen, 5) << "a converted menu keeps its pens";
    EXPECT_EQ(bank->startmenu->label_fontsize, 8);
    L_CloseButtonBank(bank);
}
}  // namespace
