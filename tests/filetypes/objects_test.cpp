// Match handles on files, directories and disks, and the tests that ask the system: data types,
// music modules, directories, devices, volumes and disk types.
#include <cstring>

#include "common/fault_sweep.h"
#include "datatypes/datatypes.h"
#include "dos/dosextens.h"
#include "filetypes/music.h"
#include "filetypes_fixture.h"

namespace {

// The product's music library as a test stands it in: a module is a file whose name ends in
// ".mod"; the number of questions asked is counted.
int g_questions = 0;

// Counts the question before looking at the name, so a null name counts too. For "song.mod" n is 8
// and the comparison starts at offset 4; ".mod" alone is too short. Both answers are nonzero, so a
// caller can't take any nonzero value for a yes.
LONG answer_for(const char* name) {
    g_questions++;
    size_t n = name ? strlen(name) : 0;
    return n > 4 && strcmp(name + n - 4, ".mod") == 0 ? 0x10001 : 0x10000;
}

// The library can be asked through its function vector, with the name in register A0, or through
// the interface. Both ways end in answer_for, so the count holds for either.
IPTR vIsModule(Regs68k* regs) { return (IPTR)answer_for((const char*)regs->a[0]); }
LONG iface_is_module(MUSICIFace*, char* name) { return answer_for(name); }

MUSICIFace g_iface{};

bool init_music(Library* base) {
    // The interface is static and AddInterface links it into the library, so every initialisation
    // starts from a cleared one.
    g_iface = MUSICIFace{};
    g_iface.Data.Link.ln_Name = (char*)"main";
    g_iface.Data.Version = 1;
    g_iface.Data.LibBase = base;
    g_iface.Data.PositiveSize = sizeof(MUSICIFace);
    g_iface.IsModule = iface_is_module;
    AddInterface(base, (Interface*)&g_iface);
    return true;
}

const HostFunction kMusicFunctions[] = {{LVO_IsModule, vIsModule}};
const HostLibraryDef kMusicDef = {"tescamusic.library", 1, 0, sizeof(Library), false, kMusicFunctions, 1,
                                  init_music, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

using Objects = Filetypes;

TEST_F(Objects, HandlesGatherWhatProgramsAsk) {
    put("prog", be32(0x3F3) + "rest");
    put("pic", form("ILBM", chunk("BMHD", "ab")));
    put("locked", "secret");
    std::string locked = path("locked");
    // In AmigaDOS a set read, write, execute or delete bit forbids the action, so FIBF_READ makes
    // this file unreadable and no handle is expected.
    ASSERT_TRUE(SetProtection(locked.c_str(), FIBF_READ));
    struct Expect {
        const char* name;
        bool made;
        LONG flags;
        ULONG form;
    } cases[] = {
        {"T:prog", true, MHF_EXECUTABLE, 0},
        {"T:pic", true, 0, 0x494C424Du},
        {"T:locked", false, 0, 0},
        {"T:missing", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // L_GetMatchHandle takes a writable string, so each name is copied first.
        std::string name = c.name;
        MatchHandle* handle = L_GetMatchHandle(name.data());
        ASSERT_EQ(handle != nullptr, c.made) << c.name;
        if (!handle) continue;
        EXPECT_EQ(handle->flags, c.flags) << c.name;
        EXPECT_EQ(handle->iff_form, c.form) << c.name;
        EXPECT_NE(handle->file, nullptr);
        // The handle holds the resolved name: "T:prog" loses its first two characters and becomes
        // "Ram Disk:T/prog".
        EXPECT_STREQ(handle->fullname, ("Ram Disk:T/" + name.substr(2)).c_str());
        L_FreeMatchHandle(handle);
    }
    EXPECT_EQ(L_GetMatchHandle(nullptr), nullptr);
    L_FreeMatchHandle(nullptr);
    // Makes and frees a handle in one call, so that it can be repeated under faults. Whatever a
    // failed attempt kept would show up in the account that TearDown closes.
    auto match_handle = [] {
        std::string name = "T:pic";
        MatchHandle* handle = L_GetMatchHandle(name.data());
        if (handle) L_FreeMatchHandle(handle);
        return handle != nullptr;
    };
    for (FaultKind kind : kEveryFaultKind) sweep_faults(kind, match_handle);
}

TEST_F(Objects, DataTypeTests) {
    put("pic", form("ILBM", chunk("BMHD", "ab")));
    put("note.txt", "plain words\n");
    put("blob", Bytes("\x01\x02\x00\xFF", 4));
    make_dir("dir");
    expect_all("pic", {
        {op(FTOP_MATCHDTGROUP, "pict"), 1},
        {op(FTOP_MATCHDTGROUP, "PICT"), 1},
        {op(FTOP_MATCHDTID, "ilbm"), 1},
        {op(FTOP_MATCHDTID, "8svx"), 0},
        {op(FTOP_MATCHDTGROUP, "text"), 0},
    });
    expect_all("note.txt", {{op(FTOP_MATCHDTGROUP, "text"), 1}, {op(FTOP_MATCHDTID, "asci"), 1}});
    expect_all("blob", {{op(FTOP_MATCHDTGROUP, "syst"), 1}});
    // The pair shows that the data type test fails on a directory: with OR the directory test
    // still matches, with AND the program fails.
    expect_all("dir", {{op(FTOP_MATCHDTGROUP, "syst") + OR + op(FTOP_DIRECTORY), 1},
                       {op(FTOP_MATCHDTGROUP, "syst") + AND + op(FTOP_DIRECTORY), 0}});
    // The data type is looked up once and kept for the handle's life.
    std::string name = path("pic");
    MatchHandle* handle = L_GetMatchHandle(name.data());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(run(handle, op(FTOP_MATCHDTID, "ilbm")), 1);
    DataType* first = handle->datatype;
    EXPECT_TRUE(handle->flags & MHF_DATATYPE);
    EXPECT_EQ(run(handle, op(FTOP_MATCHDTGROUP, "pict")), 1);
    EXPECT_EQ(handle->datatype, first);
    L_FreeMatchHandle(handle);
}

// On a directory a program matches only if a directory or disk test was among those that ran. The
// name alone gives 0, though it fits. A disk test that fails still counts as run, so the name
// after the OR gives 1.
TEST_F(Objects, DirectoriesNeedADirectoryOrDiskTest) {
    make_dir("folder");
    expect_all("folder", {
        {op(FTOP_MATCHNAME, "folder"), 0},
        {op(FTOP_MATCHNAME, "folder") + AND + op(FTOP_DIRECTORY), 1},
        {op(FTOP_DIRECTORY), 1},
        {op(FTOP_MATCH, ""), 0},
        {op(FTOP_MATCHSIZE, ""), 0},
        {op(FTOP_DISK, ""), 0},            // not a disk, though the disk test ran
        {op(FTOP_DISK, "") + OR + op(FTOP_MATCHNAME, "folder"), 1},
    });
    put("file", "x");
    expect_all("file", {{op(FTOP_DIRECTORY), 0}, {op(FTOP_DISK, ""), 0}});
}

TEST_F(Objects, DiskTests) {
    TypeRecord type(op(FTOP_DISK, "DF0: override"));
    // The record is passed along, so its own program runs and the flag it sets can be read
    // afterwards.
    EXPECT_EQ(match("DF0:", type.code, &type.record), 1);
    EXPECT_TRUE(type.record.type.flags & ZFTF_Override);
    TypeRecord plain(op(FTOP_DISK, "DF?:"));
    // The flag is set beforehand to show that a match without the word "override" clears it.
    plain.record.type.flags = ZFTF_Override;
    EXPECT_EQ(match("DF0:", plain.code, &plain.record), 1);
    EXPECT_FALSE(plain.record.type.flags & ZFTF_Override);

    expect_all("DF0:", {
        {op(FTOP_DISK, "df0:"), 1},
        {op(FTOP_DISK, "DF0X:anything"), 1},     // the name ends first
        {op(FTOP_DISK, "DF0:Emp#?"), 1},
        {op(FTOP_DISK, "\"DF0:Em pty\""), 0},
        {op(FTOP_DISK, "DF0:Work#?"), 0},
        {op(FTOP_DISK, "DF0: other words"), 1},  // the volume part begins with a space
        {op(FTOP_DISK, "DH0:"), 0},
        {op(FTOP_DISK, "DF"), 0},                // no ":": a disk-type pattern
        {op(FTOP_DISK, "DOS0"), 1},              // a digit in fourth place is its value
        {op(FTOP_DISK, "DOS?"), 1},
        {op(FTOP_DISK, "DOS1"), 0},
        {op(FTOP_DISK, ""), 1},
    });
    // The digit counts as its value here too, so "RAM0" stands for the letters RAM and a zero
    // byte.
    expect_all("RAM:", {{op(FTOP_DISK, "RAM0"), 1}, {op(FTOP_DISK, "DOS?"), 0}});

    // The disk type recorded in the volume's DOS list node wins over the drive's.
    DosList* list = LockDosList(LDF_VOLUMES | LDF_READ);
    // DOS list names carry no colon, so the volume in DF0: is looked up as "Empty".
    DosList* volume = FindDosEntry(list, "Empty", LDF_VOLUMES);
    ASSERT_NE(volume, nullptr);
    LONG before = volume->dol_misc.dol_volume.dol_DiskType;
    // These are the letters DOS followed by the byte 1, which the pattern "DOS1" matches and
    // "DOS0" does not.
    volume->dol_misc.dol_volume.dol_DiskType = (LONG)0x444F5301;
    // The list is released before the programs run, because matching goes through DOS and may need
    // the list itself.
    UnLockDosList(LDF_VOLUMES | LDF_READ);
    expect_all("DF0:", {{op(FTOP_DISK, "DOS1"), 1}, {op(FTOP_DISK, "DOS0"), 0}});
    // The disk stays in the drive for the whole suite, so later tests would see the changed type
    // if it were not put back.
    volume->dol_misc.dol_volume.dol_DiskType = before;

    put("file", "x");
    expect_all("file", {{op(FTOP_DISK, ""), 0}});
}

TEST_F(Objects, MusicModuleTest) {
    put("song.mod", "M.K.");
    put("other", "M.K.");
    make_dir("tunes.mod");
    // The music library is not installed: the test says no, cleanly.
    host_set_library_present("tescamusic.library", false);
    expect_all("song.mod", {{op(FTOP_MODULE), 0}});

    host_define_library(&kMusicDef);
    host_set_library_present("tescamusic.library", true);
    // Counting starts here, and the three objects below are asked about once each, which makes 3.
    g_questions = 0;
    expect_all("song.mod", {{op(FTOP_MODULE), 1}});
    expect_all("other", {{op(FTOP_MODULE), 0}});
    expect_all("tunes.mod", {{op(FTOP_MODULE) + AND + op(FTOP_DIRECTORY), 1}});  // directories are asked too
    EXPECT_EQ(g_questions, 3);

    std::string name = path("song.mod");
    MatchHandle* handle = L_GetMatchHandle(name.data());
    ASSERT_NE(handle, nullptr);
    g_questions = 0;
    // Three module tests run on this handle, two in this program and one in the next. Only the
    // first asks the library; the others use the answer kept in the handle.
    EXPECT_EQ(run(handle, op(FTOP_MODULE) + AND + op(FTOP_MODULE)), 1);
    EXPECT_EQ(run(handle, op(FTOP_MODULE)), 1);
    EXPECT_EQ(g_questions, 1) << "asked once per handle";
    EXPECT_TRUE(handle->flags & MHF_MODULE_TESTED);
    L_FreeMatchHandle(handle);
    // The platform outlives this test, so the library is taken away again for the tests that
    // follow.
    host_set_library_present("tescamusic.library", false);
}
