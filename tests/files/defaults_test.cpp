// The built-in settings, environment and button bank, and the upgrade of older environment
// records step by step.
#include <cstring>
#include <memory>

#include "files/env_layouts.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "more_fixture.h"

namespace {
// Fill byte for a structure before the call under test. A field that the call leaves alone still
// reads 0xAA, 0xAAAA or 0xAAAAAAAA, depending on its width, so the tests can tell "not written"
// from "written as zero".
constexpr UBYTE kUntouched = 0xAA;

// Expected red, green and blue of pens 8 to 15, looked up as row p - 8. The tests expect the same
// rows whatever screen is open, and even with no screen at all.
const ULONG kTablePens[8][3] = {
    {0xEFFFFFFF, 0xAFFFFFFF, 0x4FFFFFFF}, {0x7FFFFFFF, 0x00000000, 0x7FFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000},
    {0xCFFFFFFF, 0x2FFFFFFF, 0x00000000}, {0xFFFFFFFF, 0x8FFFFFFF, 0x00000000}, {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF},
    {0x9FFFFFFF, 0x6FFFFFFF, 0x3FFFFFFF}, {0x00000000, 0xFFFFFFFF, 0x9FFFFFFF},
};

// Fills the record by bytes, padding included, after make_unique has zeroed it. Without the fill a
// field that the defaults forget would read as a plausible 0.
std::unique_ptr<CFG_ENVR> untouched_env() {
    auto env = std::make_unique<CFG_ENVR>();
    memset(env.get(), kUntouched, sizeof(CFG_ENVR));
    return env;
}

// The palette has one leading element before the pens, then three ULONGs a pen. Pen 0 starts at
// index 1 and pen 15 at index 46, so index 49 is the element just behind the last pen.
const ULONG* pen(const CFG_ENVR& env, int n) { return &env.palette[3 * n + 1]; }

void expect_pen(const CFG_ENVR& env, int n, ULONG r, ULONG g, ULONG b) {
    EXPECT_EQ(pen(env, n)[0], r) << "pen " << n;
    EXPECT_EQ(pen(env, n)[1], g) << "pen " << n;
    EXPECT_EQ(pen(env, n)[2], b) << "pen " << n;
}
// Passes when all three guns still hold the fill, so a pen that was written in part fails as well.
void expect_pen_untouched(const CFG_ENVR& env, int n) {
    for (int i = 0; i < 3; i++) EXPECT_EQ(pen(env, n)[i], 0xAAAAAAAAu) << "pen " << n;
}

// A colour per pen that shows which pen it came from.
ULONG component(ULONG colour, int gun) { return (ULONG)((colour * 0x11 + (ULONG)gun * 0x40) & 0xFF) * 0x01010101u; }

// Gives a colour of the map a value that names its source. Colour 5, gun 1 is 5 * 0x11 + 0x40 =
// 0x95, so green becomes 0x95959595. The map is written directly, and the code under test then
// reads it back through the screen.
void paint(ColorMap* cm, ULONG colour) { SetRGB32CM(cm, colour, component(colour, 0), component(colour, 1), component(colour, 2)); }

class DefaultsTest : public MoreFilesTest {
protected:
    // The Workbench screen opens on its first use; that is not the test's memory.
    void SetUp() override {
        // With no public screen present, locking the default one opens the Workbench. This has to
        // come before the base SetUp, so that what the opening allocates already exists when the
        // test proper starts. With a null name UnlockPubScreen goes by the screen pointer.
        UnlockPubScreen(nullptr, LockPubScreen(nullptr));
        MoreFilesTest::SetUp();
    }
};

// Checks both halves of the contract: the values that are set, and the members that a caller must
// fill in because they keep whatever the block held before.
TEST_F(DefaultsTest, DefaultSettingsSetTheirFieldsAndLeaveThePopUpKeysAndPads) {
    CFG_SETS s;
    memset(&s, kUntouched, sizeof(s));
    L_DefaultSettings(&s);
    EXPECT_EQ(s.copy_flags, 7u);
    EXPECT_EQ(s.delete_flags, 1u);
    EXPECT_EQ(s.error_flags, 2u);
    EXPECT_EQ(s.general_flags, 0x100000u);
    EXPECT_EQ(s.icon_flags, 2u);
    EXPECT_EQ(s.replace_method, REPLACE_ASK);
    EXPECT_EQ(s.replace_flags, 2);
    EXPECT_EQ(s.update_flags, 7u);
    EXPECT_EQ(s.dir_flags, 2u);
    EXPECT_EQ(s.view_flags, 0x11u);
    EXPECT_EQ(s.hide_method, HIDE_CLOCK);
    EXPECT_EQ(s.max_buffer_count, 20);
    EXPECT_EQ(s.date_format, 0);
    EXPECT_EQ(s.date_flags, 3);
    // The OR of the four priorities is 0 only if each of them is 0.
    EXPECT_EQ(s.pri_main[0] | s.pri_main[1] | s.pri_lister[0] | s.pri_lister[1], 0);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.popup_delay, 10);
    EXPECT_EQ(s.max_openwith, 10);
    EXPECT_EQ(s.command_line_length, 512);
    EXPECT_EQ(s.max_filename, 30);
    // The pop-up key members and the padding keep the fill, so a caller that starts from a raw
    // block has to set or clear them itself.
    for (UWORD w : {s.pop_code, s.pop_qual, s.pop_qual_mask, s.pop_qual_same, s.pad2}) EXPECT_EQ(w, 0xAAAA);
    EXPECT_EQ(s.pad1, kUntouched);
    for (ULONG w : s.pad) EXPECT_EQ(w, 0xAAAAAAAAu);
    // A null pointer is accepted. There is nothing to compare here; the test passes by coming back
    // from the call.
    L_DefaultSettings(nullptr);
}

// Walks through the record in one go. The palette's pens are left out because they depend on the
// screen, and the palette tests below cover them.
TEST_F(DefaultsTest, DefaultEnvironmentSetsItsFieldsAndLeavesTheRest) {
    auto env = untouched_env();
    L_DefaultEnvironment(env.get());
    const CFG_ENVR& e = *env;
    EXPECT_EQ(e.screen_mode, 2u);
    EXPECT_EQ(e.screen_flags, 3);
    EXPECT_EQ(e.screen_depth, 3);
    EXPECT_EQ(e.screen_width, 0xFFFF);
    EXPECT_EQ(e.screen_height, 0xFFFF);
    // The AND of the four values is -1 only if every bit is set in each of them, so one comparison
    // checks the whole box.
    EXPECT_EQ(e.window_pos.Left & e.window_pos.Top & e.window_pos.Width & e.window_pos.Height, -1);
    // Joins two byte pairs into one string for the comparison: 02 03 is the source pair and 01 00
    // the destination pair.
    EXPECT_EQ(Bytes((char*)e.source_col, 2) + Bytes((char*)e.dest_col, 2), hex("02 03 01 00"));
    EXPECT_EQ(e.palette_count, 0);
    EXPECT_STREQ(e.font_name[1], "topaz.font");
    EXPECT_EQ(e.font_size[1], 8);
    EXPECT_STREQ(e.font_name[2], "topaz.font");
    EXPECT_EQ(e.font_size[2], 8);
    EXPECT_STREQ(e.font_name[3], "topaz.font");
    EXPECT_EQ(e.font_size[3], 8);
    // Font slot 0 is not given a default, unlike slots 1 to 3. The cast matters where char is
    // signed, since 0xAA would then read as -86 and not match.
    EXPECT_EQ((UBYTE)e.font_name[0][0], kUntouched);
    EXPECT_EQ(e.font_size[0], kUntouched);
    // Looks at the last element of the array, which shows that the clearing reaches its end.
    EXPECT_EQ(e.env_Colours[15][1][2], 0u);
    EXPECT_EQ(e.env_ColourFlag, 0u);
    EXPECT_EQ(e.env_NewIconsFlags, 1u);
    EXPECT_STREQ(e.status_text, "D:[%ds/%dt] F:[%fs/%ft] B:[%bs/%bt] %h*%");
    EXPECT_EQ(e.display_options, 0x10D);
    EXPECT_EQ(e.main_window_type, MAINWINDOW_ICONS);
    EXPECT_EQ(e.hotkey_code, 0xFFFF);
    EXPECT_EQ(e.hotkey_qual, 0x19);
    const ListFormat& f = e.list_format;
    // Compares eight bytes starting at files_unsel, so the order of the members in ListFormat from
    // there on is part of what is checked.
    EXPECT_EQ(Bytes((const char*)f.files_unsel, 8), hex("01 00 02 01 03 00 02 03"));
    EXPECT_EQ(f.sort.sort, 0);
    EXPECT_EQ((UBYTE)f.sort.sort_flags, kUntouched);
    EXPECT_EQ(f.sort.separation, SEPARATE_DIRSFIRST);
    // Five columns are named, in the order 0, 1, 3, 2, 4, and the remaining eleven places hold FF.
    EXPECT_EQ(Bytes((const char*)f.display_pos, 16), hex("00 01 03 02 04 FF FF FF FF FF FF FF FF FF FF FF"));
    // Only the first length is written. The second keeps the fill, so the rest of this array must
    // not be read as if the defaults had set it.
    EXPECT_EQ(f.display_len[0], -1);
    EXPECT_EQ((UBYTE)f.display_len[1], kUntouched);
    EXPECT_EQ(f.show_free, 2);
    EXPECT_EQ(f.flags, kUntouched);
    EXPECT_STREQ(e.backdrop_prefs, "");
    EXPECT_STREQ(e.desktop_location, "Zarn5:Desktop/");
    // Position, size and title in the form a console window takes. The device name in front of it
    // is held separately in output_device.
    EXPECT_STREQ(e.output_window, "20/10/600/180/Zarn Output");
    EXPECT_STREQ(e.output_device, "CON:");
    EXPECT_EQ(e.default_stack, 4000u);
    EXPECT_EQ(e.lister_options, 0);
    EXPECT_EQ(e.lister_popup_code, 0xFFFF);
    EXPECT_EQ(e.lister_popup_qual, 0);
    EXPECT_EQ(Bytes((char*)e.devices_col, 2) + Bytes((char*)e.volumes_col, 2) + Bytes((char*)e.gauge_col, 2),
              hex("01 00 03 00 03 03"));
    EXPECT_EQ(e.lister_width, 320);
    EXPECT_EQ(e.lister_height, 200);
    EXPECT_EQ(e.version, 12);
    EXPECT_EQ(Bytes((const char*)&e.icon_fpen, 3), hex("01 00 01"));
    EXPECT_EQ(e.env_NewIconsPrecision, 16);
    EXPECT_EQ(Bytes((const char*)&e.iconw_fpen, 3), hex("01 00 01"));
    EXPECT_EQ(e.desktop_popup_default, DESKTOP_POPUP_NONE);
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(e.env_BackgroundPic[i], "");
        EXPECT_EQ(e.env_BackgroundFlags[i], 0x10);
    }
    // The embedded settings follow the same rules as L_DefaultSettings: the same values are set,
    // and the pop-up key code keeps the fill.
    EXPECT_EQ(e.settings.copy_flags, 7u);
    EXPECT_EQ(e.settings.max_filename, 30);
    EXPECT_EQ(e.settings.pop_code, 0xAAAA);
    // Not named by the defaults.
    EXPECT_EQ(e.palette[0], 0xAAAAAAAAu);
    // Indexes 0 and 49 lie on either side of the 48 pen values, so this also shows that filling
    // the pens does not run over at either end.
    EXPECT_EQ(e.palette[49], 0xAAAAAAAAu);
    EXPECT_EQ((UBYTE)e.pubscreen_name[0], kUntouched);
    EXPECT_EQ((UBYTE)e.scr_title_text[0], kUntouched);
    EXPECT_EQ((UBYTE)e.themes_location[0], kUntouched);
    EXPECT_EQ(e.hotkey_flags, 0xAAAAAAAAu);
    EXPECT_EQ(e.clock_left, (WORD)0xAAAA);
    EXPECT_EQ(e.env_flags, 0xAAAAAAAAu);
    // A null record is accepted too, and the call simply returns.
    L_DefaultEnvironment(nullptr);
}

// Runs the defaults twice on the same painted screen, first with the installed graphics version
// and then with an older one, because the pens are read in a different way in each case.
TEST_F(DefaultsTest, PaletteTakesTheScreensFirstAndLastColours) {
    Screen* wb = LockPubScreen(nullptr);
    ASSERT_NE(wb, nullptr);
    ColorMap* cm = wb->ViewPort.ColorMap;
    // The expected colours below are worked out for eight colours, so a Workbench of another depth
    // would make them meaningless.
    ASSERT_EQ(wb->RastPort.BitMap->Depth, 3);
    for (ULONG c = 0; c < 8; c++) paint(cm, c);
    auto env = untouched_env();
    L_DefaultEnvironment(env.get());
    for (int p = 0; p < 4; p++) expect_pen(*env, p, component(p, 0), component(p, 1), component(p, 2));
    // Pens 4 to 7 count down from the last colour: with eight colours pen 4 takes colour 7 and pen
    // 7 takes colour 4, which is 11 - p.
    for (int p = 4; p < 8; p++) expect_pen(*env, p, component(11 - p, 0), component(11 - p, 1), component(11 - p, 2));
    for (int p = 8; p < 16; p++) expect_pen(*env, p, kTablePens[p - 8][0], kTablePens[p - 8][1], kTablePens[p - 8][2]);

    // Older graphics: four-bit guns in the top of each component, pens 4 to 7 mirror 3 to 0.
    Library* gfx = OpenLibrary("graphics.library", 0);
    // The real version is kept so that it can be put back straight after the call, before any
    // check of the older path runs.
    const UWORD version = gfx->lib_Version;
    host_set_library_version("graphics.library", 37);
    env = untouched_env();
    L_DefaultEnvironment(env.get());
    host_set_library_version("graphics.library", version);
    CloseLibrary(gfx);
    for (int p = 0; p < 4; p++) {
        // Only the top four bits of a gun survive on this path. Colour 1, gun 1 is 0x51515151 and
        // is expected as 0x50000000.
        auto top = [&](int gun) { return component(p, gun) & 0xF0000000u; };
        expect_pen(*env, p, top(0), top(1), top(2));
        // Pen 7 repeats colour 0 and pen 4 repeats colour 3. On the newer path the same two pens
        // held colours 4 and 7.
        expect_pen(*env, 7 - p, top(0), top(1), top(2));
    }
    // The lock is held to the end, so the screen and its colour map stay valid through both runs.
    UnlockPubScreen(nullptr, wb);
}

// Screens whose colour count is not the 2^depth of the rule: pens that would lie outside the
// colour map are left as they were, the others come from the map's real last colours.
TEST_F(DefaultsTest, PaletteStaysInsideTheColourMapOfShallowAndDeepScreens) {
    struct Case {
        UWORD depth;
        ULONG colours;  // what the screen's map really holds for its pens
    };
    // Depth 1 gives two colours, fewer than the pens ask for. Depth 24 has a map of 256, far below
    // the 2^24 that the depth alone would suggest.
    for (const Case& c : {Case{1, 2}, Case{24, 256}}) {
        Screen* s = OpenScreenTags(nullptr, SA_Depth, c.depth, SA_Width, 320, SA_Height, 200, SA_Type, PUBLICSCREEN,
                                   SA_PubName, "ZARNTEST", TAG_DONE);
        ASSERT_NE(s, nullptr) << "depth " << c.depth;
        // A new public screen starts out private. Clearing its status lets others lock it.
        PubScreenStatus(s, 0);
        // The code under test locks the default public screen, so this one has to become the
        // default for its colours to be used.
        SetDefaultPubScreen("ZARNTEST");
        ColorMap* cm = s->ViewPort.ColorMap;
        ASSERT_GE(cm->Count, c.colours);
        for (ULONG colour = 0; colour < 4 && colour < c.colours; colour++) paint(cm, colour);
        // Paints the last four colours, 255 down to 252 for the deep screen. With two colours it
        // repaints 1 and 0 with the same values, since the value depends only on the colour
        // number.
        for (ULONG k = 1; k <= 4 && k <= c.colours; k++) paint(cm, c.colours - k);
        auto env = untouched_env();
        L_DefaultEnvironment(env.get());
        // Makes the Workbench the default again before the screen goes away.
        SetDefaultPubScreen(nullptr);
        // A public screen that is still locked does not close, so success also shows that the
        // defaults gave their lock back.
        EXPECT_TRUE(CloseScreen(s));
        for (int p = 0; p < 4; p++) {
            // With two colours pens 0 and 1 are set, while pens 2 and 3 keep the fill.
            if ((ULONG)p < c.colours) expect_pen(*env, p, component(p, 0), component(p, 1), component(p, 2));
            else expect_pen_untouched(*env, p);
        }
        for (int p = 4; p < 8; p++) {
            // Signed on purpose: with two colours pens 4 and 5 take colours 1 and 0, and pens 6
            // and 7 come out as -1 and -2, which marks them as outside the map. With 256 colours
            // pen 4 takes 255 and pen 7 takes 252.
            const LONG colour = (LONG)c.colours - 1 - (p - 4);
            if (colour >= 0) expect_pen(*env, p, component(colour, 0), component(colour, 1), component(colour, 2));
            else expect_pen_untouched(*env, p);
        }
        // The last fixed pen is set as usual, so a small map does not stop the rest of the palette
        // from being filled.
        expect_pen(*env, 15, 0, 0xFFFFFFFF, 0x9FFFFFFF);
    }
}

// Takes away every way of getting a screen: the Workbench is closed and the call that would reopen
// it is replaced by one that fails.
TEST_F(DefaultsTest, WithoutAPublicScreenOnlyTheScreenPensStay) {
    ASSERT_TRUE(CloseWorkBench());
    Library* intuition = OpenLibrary("intuition.library", 0);
    static Vector68k real;
    // LockPubScreen would otherwise open the Workbench again on demand. SetFunction returns the
    // previous vector, which is kept so that it can be put back. The plus sign turns the lambda
    // into a plain function pointer.
    real = (Vector68k)SetFunction(intuition, LVO_OpenWorkBench, (APTR)+[](Regs68k*) -> IPTR { return 0; });
    // Proves that the replacement works. Without it the test could pass or fail on the colours of
    // a screen that opened after all.
    ASSERT_EQ(LockPubScreen(nullptr), nullptr);
    auto env = untouched_env();
    L_DefaultEnvironment(env.get());
    // Has to be restored before OpenWorkBench is called below, or that call would still get 0.
    SetFunction(intuition, LVO_OpenWorkBench, (APTR)real);
    CloseLibrary(intuition);
    // The Workbench screen opened again is the system's, not memory this test leaves behind.
    HostAllocationAccount* system = host_account_open();
    EXPECT_NE(OpenWorkBench(), 0u) << "the Workbench is back for the tests after this one";
    host_account_close(system);
    // The missing screen costs only pens 0 to 7. The fixed pens and the fields outside the palette
    // are set all the same.
    for (int p = 0; p < 8; p++) expect_pen_untouched(*env, p);
    for (int p = 8; p < 16; p++) expect_pen(*env, p, kTablePens[p - 8][0], kTablePens[p - 8][1], kTablePens[p - 8][2]);
    EXPECT_EQ(env->version, 12);
    EXPECT_STREQ(env->desktop_location, "Zarn5:Desktop/");
}

TEST_F(DefaultsTest, DefaultButtonBankHasOneEmptyButton) {
    Cfg_ButtonBank* bank = L_DefaultButtonBank();
    ASSERT_NE(bank, nullptr);
    EXPECT_STREQ(bank->window.name, "Default button bank");
    EXPECT_EQ(bank->window.columns, 1);
    EXPECT_EQ(bank->window.rows, 1);
    ASSERT_FALSE(IsListEmpty(&bank->buttons));
    // In an Exec list the last node's successor is the address of lh_Tail in the header. If the
    // first node already points there, it is the only one.
    EXPECT_EQ(bank->buttons.lh_Head->ln_Succ, (Node*)&bank->buttons.lh_Tail) << "one button";
    L_CloseButtonBank(bank);
    // From here on each allocation fails, the very first included, and the function must answer
    // with null.
    fail_allocations_from(0);
    EXPECT_EQ(L_DefaultButtonBank(), nullptr);
    // Lifts the failures again so that the teardown and later tests can allocate.
    host_reset_allocation_failures();
}

class UpgradeTest : public MoreFilesTest {
protected:
    // Removes the variables here rather than in the tests, so they are gone even when a test stops
    // at a failed assertion. A null value deletes a variable.
    void TearDown() override {
        set_env("zarn/PopUpDelay", nullptr);
        set_env("zarn/CommandLineLength", nullptr);
        set_env("sys/font.prefs", nullptr);
        MoreFilesTest::TearDown();
    }
    // A record of `version` with every other byte a pattern.
    static std::unique_ptr<CFG_ENVR> record(WORD version) {
        // The pattern is laid out as stored bytes and then decoded, so it reaches each member
        // through the same layout as a file would. Its values run from 0x41 to 0x57, never 0, so a
        // field that a step clears stands out. The version is set last because the decoding fills
        // it with pattern too.
        auto env = std::make_unique<CFG_ENVR>();
        Bytes image(CFG_ENVR_STORED_SIZE, '\0');
        for (size_t i = 0; i < image.size(); i++) image[i] = (char)(0x41 + i % 23);
        stored_decode(envr_layout(), (const UBYTE*)image.data(), env.get());
        env->version = version;
        return env;
    }
    // Turns the record back into its stored form, so the tests can compare ranges by file offset
    // instead of by the host's structure layout.
    static Bytes stored(const CFG_ENVR& env) {
        Bytes out(CFG_ENVR_STORED_SIZE, '\0');
        stored_encode(envr_layout(), &env, (UBYTE*)out.data());
        return out;
    }
    // Builds the 156 bytes of a font preferences entry: type at 14, pens and draw mode at 16 to
    // 18, height at 24, name at 28. The name is cut to 127 characters, which leaves a NUL in its
    // 128-byte field.
    static Bytes font_chunk(UWORD type, const std::string& name, UWORD height, UBYTE fpen, UBYTE bpen, UBYTE mode) {
        Bytes c = zeros(156);
        c = patch(c, 14, be16(type));
        c = patch(c, 16, Bytes{(char)fpen, (char)bpen, (char)mode});
        c = patch(c, 24, be16(height));
        return patch(c, 28, name.substr(0, 127));
    }
};

TEST_F(UpgradeTest, CurrentRecordOnlyGetsAThemesDirectory) {
    // Version 13 is newer than the code knows. It goes through no step, yet its number still comes
    // out as 12.
    for (WORD version : {12, 13}) {
        auto env = record(version);
        // The pattern would count as a directory that is already set, so the field is emptied to
        // make the default apply.
        env->themes_location[0] = 0;
        Bytes before = stored(*env);
        L_UpdateEnvironment(env.get());
        EXPECT_EQ(env->version, 12);
        EXPECT_STREQ(env->themes_location, "Zarn5:Themes/");
        Bytes after = stored(*env);
        // Two ranges may differ: the version at 1882 and 1883, and the directory from 3150 to
        // 3405. The three comparisons cover all the bytes around them.
        EXPECT_EQ(after.substr(0, 1882), before.substr(0, 1882)) << "version " << version;
        EXPECT_EQ(after.substr(1884, 3150 - 1884), before.substr(1884, 3150 - 1884));
        EXPECT_EQ(after.substr(3406), before.substr(3406));

        auto named = record(12);
        before = stored(*named);
        L_UpdateEnvironment(named.get());
        EXPECT_EQ(stored(*named), before) << "a themes directory that is set stays";
    }
}

TEST_F(UpgradeTest, VersionTenReadsTheSettingsVariables) {
    struct Case {
        const char* delay;
        const char* length;
        WORD popup_delay;
        WORD command_line_length;
    };
    // The delay is held between 1 and 0x7FFF, so "0" and "-4" become 1. A length below 256 is
    // raised to 256, while 1024 stays. An unset variable gives 10 or 512.
    const Case cases[] = {
        {"0", nullptr, 1, 512},  {nullptr, nullptr, 10, 512}, {"25", "100", 25, 256},
        {"-4", "1024", 1, 1024}, {"999999999", "255", 0x7FFF, 256},
    };
    for (const Case& c : cases) {
        // Both variables are set or removed in each round, so no value is carried over from the
        // case before.
        set_env("zarn/PopUpDelay", c.delay);
        set_env("zarn/CommandLineLength", c.length);
        auto env = record(10);
        L_UpdateEnvironment(env.get());
        EXPECT_EQ(env->settings.popup_delay, c.popup_delay) << (c.delay ? c.delay : "unset");
        EXPECT_EQ(env->settings.command_line_length, c.command_line_length) << (c.length ? c.length : "unset");
        EXPECT_EQ(env->settings.max_openwith, 10);
        EXPECT_EQ(env->settings.max_filename, 30);
        EXPECT_EQ(env->version, 12);
    }
    // The variables of the last case are still set here. If a version 11 record read them, its
    // delay would become 0x7FFF instead of keeping the pattern.
    auto eleven = record(11);
    const WORD delay = eleven->settings.popup_delay;
    L_UpdateEnvironment(eleven.get());
    EXPECT_EQ(eleven->settings.popup_delay, delay) << "only records up to version 10 read the variables";
    EXPECT_EQ(eleven->settings.max_filename, 30);
}

TEST_F(UpgradeTest, VersionNineCarriesTheListerOptionIntoTheListFormat) {
    // The first value has just the bit that counts, and the second has all the bits below it, so a
    // test of the wrong bit fails in one of the two rounds.
    for (UWORD options : {0x100, 0x0FF}) {
        auto env = record(9);
        env->lister_options = options;
        // A flag that was there before must survive: 0x01 becomes 0x21, not 0x20.
        env->list_format.flags = 0x01;
        const UWORD display = env->display_options;
        L_UpdateEnvironment(env.get());
        EXPECT_EQ(env->list_format.flags, options & 0x100 ? 0x21 : 0x01);
        EXPECT_EQ(env->display_options, display) << "only records up to version 8 change the display options";
    }
}

TEST_F(UpgradeTest, IconFontComesFromTheFontPreferences) {
    set_env("sys/font.prefs", "");
    // The entry of type 1 comes first and must be passed over. The one of type 0 is meant to be
    // used, and it has a name longer than its target field and a height that does not fit into a
    // byte.
    ASSERT_TRUE(suite_root().write_host(
        "Ram/Env/sys/font.prefs",
        form("PREF", chunk("PRHD", zeros(6)) + chunk("FONT", font_chunk(1, "screen.font", 11, 5, 6, 0)) +
                         chunk("FONT", font_chunk(0, Bytes(60, 'f'), 0x010D, 2, 3, 1)))));
    auto env = record(2);
    L_UpdateEnvironment(env.get());
    EXPECT_EQ(Bytes(env->font_name[2]), Bytes(39, 'f')) << "the name is cut to 39 characters";
    // The height 0x010D is 269, but the size is stored in one byte, so 0x0D, that is 13, is left.
    EXPECT_EQ(env->font_size[2], 13);
    EXPECT_EQ(Bytes((const char*)&env->icon_fpen, 3), hex("02 03 01"));
    EXPECT_EQ(Bytes(env->font_name[3]), Bytes(39, 'f')) << "the second icon font copies the first";
    EXPECT_EQ(env->font_size[3], 13);
    EXPECT_EQ(Bytes((const char*)&env->iconw_fpen, 3), hex("02 03 01"));

    // With the preferences gone the same step falls back to the font and pens that the default
    // environment uses.
    set_env("sys/font.prefs", nullptr);
    env = record(2);
    L_UpdateEnvironment(env.get());
    EXPECT_STREQ(env->font_name[2], "topaz.font");
    EXPECT_EQ(env->font_size[2], 8);
    EXPECT_EQ(Bytes((const char*)&env->icon_fpen, 3), hex("01 00 01"));
}

TEST_F(UpgradeTest, FirstVersionPassesThroughEveryStep) {
    auto env = record(1);
    // Sets the bit that the version 9 step looks for, so its effect can be seen after the earlier
    // steps have cleared the list format's flags.
    env->lister_options = 0x100;
    L_UpdateEnvironment(env.get());
    const CFG_ENVR& e = *env;
    const Bytes image = stored(e);
    EXPECT_EQ(e.font_size[0], 0);
    EXPECT_EQ(e.font_name[0][0], 0);
    EXPECT_EQ(image.substr(864, 8), zeros(8));
    EXPECT_EQ(image.substr(956, 12), zeros(12)) << "pad4 is cleared";
    EXPECT_EQ(e.display_options, 0x100) << "cleared, then the background bit";
    EXPECT_EQ(e.hotkey_code, 0xFFFF) << "no hot key rather than raw key 0";
    EXPECT_EQ(Bytes((const char*)e.list_format.files_unsel, 8), hex("01 00 02 01 03 00 02 03"));
    EXPECT_EQ(Bytes((const char*)e.list_format.display_pos, 6), hex("00 01 03 02 04 FF"));
    EXPECT_EQ(e.list_format.flags, 0x20) << "cleared, then the lister option";
    EXPECT_STREQ(e.backdrop_prefs, "");
    EXPECT_STREQ(e.status_text, "D:[%ds/%dt] F:[%fs/%ft] B:[%bs/%bt] %h*%");
    EXPECT_STREQ(e.font_name[2], "topaz.font");
    EXPECT_STREQ(e.font_name[3], "topaz.font");
    EXPECT_STREQ(e.output_device, "CON:");
    EXPECT_EQ(Bytes((const char*)e.gauge_col, 2), hex("03 03"));
    EXPECT_EQ(e.env_ColourFlag, 0u);
    EXPECT_EQ(e.default_stack, 4000u);
    EXPECT_STREQ(e.desktop_location, "Zarn5:Desktop/");
    EXPECT_EQ(e.desktop_popup_default, 0);
    EXPECT_EQ(e.env_NewIconsFlags, 1u);
    EXPECT_EQ(e.env_NewIconsPrecision, 16);
    EXPECT_STREQ(e.env_BackgroundPic[3], "");
    EXPECT_EQ(e.env_BackgroundFlags[3], 0x10);
    // No variables are set in this test, so the version 10 step supplies its own defaults.
    EXPECT_EQ(e.settings.popup_delay, 10);
    EXPECT_EQ(e.settings.command_line_length, 512);
    EXPECT_EQ(e.settings.max_filename, 30);
    EXPECT_EQ(e.version, 12);
    // The record helper gives the same bytes each time, so a fresh one serves as the "before"
    // image. The 80 bytes at 1504 must still be pattern, although a new default environment does
    // fill in that window.
    EXPECT_EQ(image.substr(1504, 80), stored(*record(1)).substr(1504, 80)) << "the output window is no step's";
    L_UpdateEnvironment(nullptr);
}
}  // namespace
