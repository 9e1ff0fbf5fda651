// Environment files: the 4590-byte 'ENVR' record, the chunk kinds a caller selects, and the
// nodes made for banks, listers, desktop entries, paths and sounds.
#include <cstring>
#include <memory>
#include <vector>

#include "common/fault_sweep.h"
#include "core/memhandles.h"
#include "exec/bigendian.h"
#include "files/env_layouts.h"
#include "more_fixture.h"

namespace {
// A record of 4590 bytes with a value of its own in nearly every byte, so that a field read
// from a wrong offset, with a wrong width or in the wrong byte order shows.
Bytes patterned_envr() {
    // The factor 7 alone would repeat every 256 bytes, so the page number is added: byte 0 holds 1
    // and byte 256 holds 2. A read that is off by exactly 256 is noticed as well.
    Bytes out(CFG_ENVR_STORED_SIZE, '\0');
    for (size_t i = 0; i < out.size(); i++) out[i] = (char)(i * 7 + (i >> 8) + 1);
    return out;
}

// A record of zeros with the fields the version tests look at.
Bytes envr_of_version(WORD version) { return patch(zeros(CFG_ENVR_STORED_SIZE), 1882, be16((UWORD)version)); }

// Numbers are big-endian: eight zero bytes, three longs and four words make 28 bytes in front of
// the path. The caller passes the path already padded, which lets a test leave out its NUL.
Bytes bank_body(LONG x, LONG y, ULONG flags, const IBox& box, const Bytes& path_field) {
    return zeros(8) + be32((ULONG)x) + be32((ULONG)y) + be32(flags) + be16((UWORD)box.Left) + be16((UWORD)box.Top) +
           be16((UWORD)box.Width) + be16((UWORD)box.Height) + path_field;
}

// Only the first long of the settings is given a value, which is enough to see whether the file
// was read.
Bytes settings_file(ULONG copy_flags) {
    return form("ZARN", chunk("SETS", be32(copy_flags) + zeros(CFG_SETS_STORED_SIZE - 4)));
}

// A full entry is 550 bytes. Name, volume and flags take up the first 36, which is where one of
// the tests cuts it off.
Bytes sound_body(const std::string& name, UWORD flags) {
    return field(name, 32) + be16(64) + be16(flags) + field("Sounds:ding", 256) + field("Sounds:r", 256) + be16(48);
}

// Owns the block that a caller hands to L_OpenEnvironment, together with the memory handle inside
// it, and releases both even when a test stops early.
struct Environment {
    std::unique_ptr<OpenEnvironmentData> data = std::make_unique<OpenEnvironmentData>();
    explicit Environment(ULONG flags) {
        // Clearing the block gives the tests a known start: a path or value that is not zero
        // afterwards must have come from the file.
        memset(data.get(), 0, sizeof(*data));
        data->memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
        data->flags = flags;
    }
    ~Environment() {
        // Lister definitions are freed one by one, while the nodes that point to them can still be
        // read, and the handle goes last. The check for a null head covers a block whose lists
        // were never set up.
        for (MinNode* n = data->listers.mlh_Head; n && n->mln_Succ; n = n->mln_Succ)
            L_FreeListerDef(((OpenListerNode*)n)->lister);
        L_FreeMemHandle(data->memory);
    }
    OpenEnvironmentData* operator->() { return data.get(); }
};

// Collects the nodes of an Exec list in order. The end marker is the one whose successor is null,
// so it is not collected. The cast needs the node to be the first member of T, and the list must
// have been initialised.
template <class T>
std::vector<T*> nodes(MinList& list) {
    std::vector<T*> out;
    for (MinNode* n = list.mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back((T*)n);
    return out;
}

class EnvironmentTest : public MoreFilesTest {
protected:
    // The call takes a writable char pointer, so the path is kept in a local string that lives
    // until the call returns.
    static BOOL open(const std::string& name, Environment& env) {
        std::string p = path(name);
        return L_OpenEnvironment(p.data(), env.data.get());
    }
    static Bytes stored(const CFG_ENVR& env) {
        Bytes out(CFG_ENVR_STORED_SIZE, '\0');
        stored_encode(envr_layout(), &env, (UBYTE*)out.data());
        return out;
    }
};

// Reads one record with unlike bytes and compares chosen members with the bytes at their file
// offsets, among them the ends of arrays, where a wrong element count would show.
TEST_F(EnvironmentTest, RecordFieldsSitAtTheirStoredOffsets) {
    Bytes record = patterned_envr();
    record = patch(record, 1882, be16(12));  // no upgrade in any case
    put("env", form("ZARN", chunk("ENVR", record)));
    Environment env(ENVREAD_ENVIRONMENT);
    ASSERT_TRUE(open("env", env));
    const CFG_ENVR& e = env->env;
    // Reads the expected value straight from the record in big-endian order, independently of the
    // layout table under test.
    auto be32_at = [&](size_t at) { return get_be32(&record[at]); };
    auto be16_at = [&](size_t at) { return get_be16(&record[at]); };
    EXPECT_EQ(e.screen_mode, be32_at(0));
    EXPECT_EQ(e.screen_height, be16_at(10));
    EXPECT_EQ(e.palette[49], be32_at(208));
    // Signed members are cast to unsigned, so the comparison is between bit patterns and a set top
    // bit does no harm.
    EXPECT_EQ((UWORD)e.window_pos.Height, be16_at(298));
    EXPECT_EQ((UBYTE)e.font_name[3][39], (UBYTE)record[471]);
    EXPECT_EQ(e.env_Colours[15][1][2], be32_at(852));
    EXPECT_EQ(e.hotkey_code, be16_at(976));
    EXPECT_EQ((UBYTE)e.list_format.hide_pattern_p[39], (UBYTE)record[1183]);
    EXPECT_EQ(e.default_stack, be32_at(1664));
    EXPECT_EQ(e.flags, be32_at(1858));
    EXPECT_EQ(e.env_flags, be32_at(1866));
    EXPECT_EQ(e.version, 12);
    EXPECT_EQ(e.desktop_flags, be32_at(1890));
    EXPECT_EQ(e.desktop_popup_default, (UBYTE)record[1897]);
    EXPECT_EQ(e.env_BackgroundFlags[3], be16_at(2996));
    EXPECT_EQ(e.settings.copy_flags, be32_at(2998));
    EXPECT_EQ((UWORD)e.settings.max_filename, be16_at(3066));
    EXPECT_EQ(e.env_BackgroundBorderColour[3], be32_at(3146));
    EXPECT_EQ((UBYTE)e.themes_location[0], (UBYTE)record[3150]);
    // The last long of the record: 4586 + 4 is its full length of 4590 bytes.
    EXPECT_EQ(e.pad_big[295], be32_at(4586));
    // Encodes the members again and compares the whole record. A mistake that decoding and
    // encoding share would cancel out here, which is why the single offsets are checked above.
    EXPECT_EQ(stored(e), record) << "every stored byte has its field";
}

TEST_F(EnvironmentTest, ShortRecordChangesOnlyItsOwnLength) {
    // 101 bytes end in the middle of a value: the palette starts at 12, so the last byte is the
    // first of palette[22]. The other three bytes of that element must keep the fill.
    put("short", form("ZARN", chunk("ENVR", patterned_envr().substr(0, 101))));
    Environment env(ENVREAD_ENVIRONMENT);
    memset(&env->env, 0x5A, sizeof(env->env));
    // Taken in stored form before the call, so the part behind the cut can be compared by file
    // offset.
    const Bytes before = stored(env->env);
    ASSERT_TRUE(open("short", env));
    const Bytes after = stored(env->env);
    EXPECT_EQ(after.substr(0, 101), patterned_envr().substr(0, 101));
    EXPECT_EQ(after.substr(101), before.substr(101));
}

// The same version 8 file is read twice. With the environment flag alone the record stays as
// stored, and with the settings flag added it is brought up to version 12.
TEST_F(EnvironmentTest, UpgradeOnlyWhenSettingsAreReadToo) {
    put("v8", form("ZARN", chunk("ENVR", envr_of_version(8))));
    Environment plain(ENVREAD_ENVIRONMENT);
    ASSERT_TRUE(open("v8", plain));
    EXPECT_EQ(plain->env.version, 8);
    Environment upgraded(ENVREAD_ENVIRONMENT | ENVREAD_SETTINGS);
    ASSERT_TRUE(open("v8", upgraded));
    EXPECT_EQ(upgraded->env.version, 12);
    // The file held zeros here, so the 0x10 can only come from the upgrade.
    EXPECT_EQ(upgraded->env.env_BackgroundFlags[0], 0x10);
}

TEST_F(EnvironmentTest, BanksAndStartMenus) {
    const Bytes full_path(300, 'p');  // fills the 256-byte field with no NUL
    // Mixes the two kinds of bank. 'BANK' has icon position and flags in front of the box, while
    // 'BTBK' has just the box, here 5, 6, 100, 50, and the path. 'STRT' is laid out like 'BANK'
    // but belongs in a list of its own.
    put("banks", form("ZARN", chunk("ENVR", envr_of_version(3)) +
                                  chunk("BANK", bank_body(12, -4, 0x81, IBox{1, 2, 300, 40}, field("Buttons:Tools", 256))) +
                                  chunk("BTBK", hex("0005 0006 0064 0032") + full_path.substr(0, 256)) +
                                  chunk("STRT", bank_body(LISTER_NO_ICON_POS, 7, 2, IBox{0, 0, 0, 0}, field("Menus:Start", 256)))));
    Environment env(ENVREAD_BUTTONS);
    // Fills the record with a value that the file does not contain, so reading the unwanted 'ENVR'
    // chunk would be noticed.
    memset(&env->env, 0x33, sizeof(env->env));
    const Bytes before = stored(env->env);
    ASSERT_TRUE(open("banks", env));
    EXPECT_EQ(stored(env->env), before) << "'ENVR' was not asked for";

    auto banks = nodes<ButtonBankNode>(env->buttons);
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_STREQ(banks[0]->node.ln_Name, "Buttons:Tools");
    EXPECT_EQ(banks[0]->icon_pos_x, 12);
    EXPECT_EQ(banks[0]->icon_pos_y, -4);
    EXPECT_EQ(banks[0]->flags, 0x81u);
    EXPECT_EQ(banks[0]->pos.Width, 300);
    // The short kind stores no icon position, so the node has to get the marker for "none" instead
    // of 0, which would be a real position.
    EXPECT_EQ(banks[1]->icon_pos_x, LISTER_NO_ICON_POS);
    EXPECT_EQ(banks[1]->pos.Left, 5);
    EXPECT_EQ(banks[1]->pos.Height, 50);
    EXPECT_EQ(strlen(banks[1]->node.ln_Name), 255u) << "an unterminated path ends inside its field";

    auto menus = nodes<ButtonBankNode>(env->startmenus);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_STREQ(menus[0]->node.ln_Name, "Menus:Start");
    EXPECT_EQ(menus[0]->icon_pos_x, LISTER_NO_ICON_POS);
    EXPECT_EQ(menus[0]->flags, 2u);
}

TEST_F(EnvironmentTest, ListersDesktopPathsAndSounds) {
    const Bytes lstr = zeros(CFG_LSTR_STORED_SIZE) + cstr("Work:");
    // The short lister kind begins with a box of 10, 20, 300, 200. The width of 300 is looked for
    // in pos[1] below.
    const Bytes dlst = hex("000A 0014 012C 00C8") + zeros(208);
    const Bytes desk = hex("0002 0010 00000001 00000002") + "icon-data";
    Bytes long_sound = sound_body(Bytes(32, 'n'), 0x8001) + "beyond the entry";
    // Pairs a normal or overlong chunk with a short one. The second desktop entry has two bytes,
    // and the second sound stops after its flags, at byte 36.
    put("all", form("ZARN", chunk("LSTR", lstr) + chunk("DLST", dlst) + chunk("DESK", desk) + chunk("DESK", "ab") +
                                chunk("PATH", "C:") + chunk("PATH", "Work:Tools") + chunk("SNDX", long_sound) +
                                chunk("SNDX", sound_body("Startup", 0x0002).substr(0, 36))));
    Environment env(ENVREAD_LISTERS | ENVREAD_DESKTOP | ENVREAD_PATHLIST | ENVREAD_SOUNDLIST);
    ASSERT_TRUE(open("all", env));

    auto listers = nodes<OpenListerNode>(env->listers);
    ASSERT_EQ(listers.size(), 2u);
    ASSERT_NE(listers[0]->lister, nullptr);
    EXPECT_STREQ(listers[0]->lister->path, "Work:");
    ASSERT_NE(listers[1]->lister, nullptr);
    EXPECT_EQ(listers[1]->lister->lister.pos[1].Width, 300);
    EXPECT_EQ(listers[1]->lister->lister.icon_x, LISTER_NO_ICON_POS);

    auto desktop = nodes<Cfg_Desktop>(env->desktop);
    ASSERT_EQ(desktop.size(), 2u);
    EXPECT_EQ(desktop[0]->size, desk.size());
    EXPECT_EQ(Bytes((char*)desktop[0]->data, desktop[0]->size), desk) << "the chunk is kept as it is stored";
    EXPECT_EQ(desktop[1]->size, 2u) << "a short entry tells its real length";

    auto paths = nodes<EnvPathNode>(env->pathlist);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STREQ(paths[0]->path, "C:");
    EXPECT_STREQ(paths[1]->path, "Work:Tools");

    auto sounds = nodes<Cfg_SoundEntry>(env->soundlist);
    ASSERT_EQ(sounds.size(), 2u);
    // Compares addresses, not text: the node's name must point into the entry itself, so it lives
    // exactly as long as the entry.
    EXPECT_EQ(sounds[0]->dse_Node.ln_Name, sounds[0]->dse_Name);
    EXPECT_EQ(Bytes(sounds[0]->dse_Node.ln_Name), Bytes(32, 'n')) << "the name ends after its 32 bytes";
    EXPECT_EQ(sounds[0]->dse_Flags, 0x0001) << "bit 0x8000 is cleared";
    EXPECT_EQ(sounds[0]->dse_Volume, 64);
    EXPECT_STREQ(sounds[0]->dse_Random, "Sounds:r");
    EXPECT_EQ(sounds[0]->dse_RandomVolume, 48) << "the last stored field, and nothing beyond";
    EXPECT_STREQ(sounds[1]->dse_Name, "Startup");
    EXPECT_EQ(sounds[1]->dse_Flags, 2);
    // The short chunk ended before this field, so it has to read as an empty string.
    EXPECT_STREQ(sounds[1]->dse_Sound, "");
}

TEST_F(EnvironmentTest, SettingsFileAndPathChunks) {
    // In an environment file 'SETS' holds the name of a settings file, not the settings, so that
    // file has to exist before the environment is opened.
    put("envsettings", settings_file(0x1234));
    put("paths", form("ZARN", chunk("ENVR", envr_of_version(12)) + chunk("SETS", field("T:envsettings", 256)) +
                                  chunk("TBAR", cstr("Bars:tool")) + chunk("LMEN", cstr("Menus:lister")) +
                                  chunk("UMEN", cstr("Menus:user")) + chunk("SCRP", cstr("S:scripts")) +
                                  chunk("HKEY", Bytes(300, 'k'))));
    Environment env(0xFFF);
    ASSERT_TRUE(open("paths", env));
    EXPECT_EQ(env->env.settings.copy_flags, 0x1234u) << "read from the settings file the environment names";
    EXPECT_STREQ(env->toolbar_path, "Bars:tool");
    EXPECT_STREQ(env->menu_path, "Menus:lister");
    EXPECT_STREQ(env->user_menu_path, "Menus:user");
    EXPECT_STREQ(env->scripts_path, "S:scripts");
    // The chunk holds 300 characters, and what is kept is cut to 255 plus the NUL.
    EXPECT_EQ(strlen(env->hotkeys_path), 255u);
}

// One file with every chunk kind; each flag alone reads only its own kinds.
TEST_F(EnvironmentTest, EachFlagSelectsItsChunkKinds) {
    put("envsettings", settings_file(0x77));
    // Each kind carries something that can be recognised afterwards. The unknown chunk at the end
    // must be passed over whatever flags are set.
    const Bytes file = form(
        "ZARN", chunk("ENVR", patch(envr_of_version(12), 0, be32(0xABCD))) + chunk("SETS", cstr("T:envsettings")) +
                    chunk("TBAR", cstr("t")) + chunk("LMEN", cstr("l")) + chunk("UMEN", cstr("u")) +
                    chunk("SCRP", cstr("s")) + chunk("HKEY", cstr("h")) +
                    chunk("BANK", bank_body(0, 0, 0, IBox{}, field("b", 256))) +
                    chunk("LSTR", zeros(CFG_LSTR_STORED_SIZE)) + chunk("DESK", zeros(12)) + chunk("PATH", "p") +
                    chunk("SNDX", sound_body("s", 0)) + chunk("XTRA", "unknown"));
    put("every", file);
    struct Case {
        ULONG flag;
        const char* reads;
    };
    // A flag of 0 is a valid request: the file is opened, nothing is taken from it, and the call
    // still succeeds.
    const Case cases[] = {
        {ENVREAD_ENVIRONMENT, "ENVR"}, {ENVREAD_SETTINGS, "SETS"}, {ENVREAD_TOOLBAR, "TBAR"},
        {ENVREAD_LISTERMENU, "LMEN"},  {ENVREAD_USERMENU, "UMEN"}, {ENVREAD_SCRIPTS, "SCRP"},
        {ENVREAD_HOTKEYS, "HKEY"},     {ENVREAD_BUTTONS, "BANK"},  {ENVREAD_LISTERS, "LSTR"},
        {ENVREAD_DESKTOP, "DESK"},     {ENVREAD_PATHLIST, "PATH"}, {ENVREAD_SOUNDLIST, "SNDX"},
        {0, ""},
    };
    for (const Case& c : cases) {
        Environment env(c.flag);
        ASSERT_TRUE(open("every", env));
        // Collects the kinds that left a trace, so the comparison fails both when the wanted kind
        // is missing and when another one was read along with it.
        std::string seen;
        if (env->env.screen_mode == 0xABCD) seen += "ENVR";
        if (env->env.settings.copy_flags == 0x77) seen += "SETS";
        if (*env->toolbar_path) seen += "TBAR";
        if (*env->menu_path) seen += "LMEN";
        if (*env->user_menu_path) seen += "UMEN";
        if (*env->scripts_path) seen += "SCRP";
        if (*env->hotkeys_path) seen += "HKEY";
        // The lists can be tested even for kinds that were not selected, because opening sets up
        // all of them.
        if (!IsMinListEmpty(&env->buttons)) seen += "BANK";
        if (!IsMinListEmpty(&env->listers)) seen += "LSTR";
        if (!IsMinListEmpty(&env->desktop)) seen += "DESK";
        if (!IsMinListEmpty(&env->pathlist)) seen += "PATH";
        if (!IsMinListEmpty(&env->soundlist)) seen += "SNDX";
        EXPECT_EQ(seen, c.reads) << "flag " << c.flag;
    }
}

TEST_F(EnvironmentTest, FilesThatCannotBeReadStillLeaveEmptyLists) {
    // A well-formed file of another form type: its 'ENVR' chunk is fine, so the form type alone
    // must lead to the refusal.
    put("foreign", form("PREF", chunk("ENVR", envr_of_version(12))));
    put("tiny", "FORM");
    for (const char* name : {"missing", "foreign", "tiny"}) {
        Environment env(0xFFF);
        // An old path and a bad list head show that the call resets the block before it tries the
        // file. The lists must be valid even after a failure, since the clean-up walks the
        // listers.
        strcpy(env->toolbar_path, "stale");
        env->buttons.mlh_Head = (MinNode*)1;  // whatever the caller's block held
        EXPECT_FALSE(open(name, env)) << name;
        EXPECT_STREQ(env->toolbar_path, "");
        EXPECT_TRUE(IsMinListEmpty(&env->buttons));
        EXPECT_TRUE(IsMinListEmpty(&env->listers));
    }
    // Without a block to fill, the answer is FALSE.
    EXPECT_FALSE(L_OpenEnvironment((char*)"T:missing", nullptr));
}

// Once memory runs out, the chunks from there on are skipped; the call still returns TRUE and
// what was made before is all there.
TEST_F(EnvironmentTest, AllocationFailuresSkipTheChunksConcerned) {
    // One chunk for each of the five lists, in the same order as the lists are looked at below.
    put("some", form("ZARN", chunk("BANK", bank_body(0, 0, 0, IBox{}, field("b", 256))) +
                                 chunk("LSTR", zeros(CFG_LSTR_STORED_SIZE) + cstr("x")) + chunk("DESK", zeros(12)) +
                                 chunk("PATH", "p") + chunk("SNDX", sound_body("s", 0))));
    int opened = 0;
    auto open_environment = [&] {
        Environment env(0xFFF);
        BOOL ok = open("some", env);
        // Ends the failures before anything is checked, since the string and the test messages
        // need memory themselves.
        sweep_end_faults();
        if (!ok) return false;  // the file's own open needed that allocation
        opened++;
        std::string read;
        // Writes one sign per list in file order, for example "++---" when memory ran out at the
        // third chunk.
        for (MinList* l : {&env->buttons, &env->listers, &env->desktop, &env->pathlist, &env->soundlist})
            read += IsMinListEmpty(l) ? '-' : '+';
        // A minus followed by a plus would mean that a later chunk was read after an earlier one
        // had failed, which cannot be right when all allocations from some point on fail.
        EXPECT_EQ(read.find("-+"), std::string::npos) << read;
        // In a round where no failure struck, all five lists must be filled; otherwise a chunk
        // that is never read would go unnoticed.
        if (host_allocation_faults_fired() == 0) {
            EXPECT_EQ(read, "+++++");
        }
        return true;
    };
    sweep_faults(FaultKind::AllocationsFromNth, open_environment);
    // Guards against an empty sweep: the file must have opened in more than five rounds, or the
    // checks inside would hardly have run.
    EXPECT_GT(opened, 5);
}
}  // namespace
