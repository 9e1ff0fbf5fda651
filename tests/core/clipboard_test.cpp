// Clipboard text on clipboard.device, whose units are files in CLIPS:.
#include "devices/clipboard.h"
#include "core_files_fixture.h"

namespace {
// Builds the file image a text clip must have, so the tests can compare whole files. For "hello"
// the FORM size is 5 + 12 + 1 = 18, which with the 8 bytes of "FORM" and the size itself gives 26
// bytes.
std::string clip_bytes(const std::string& text) {
    std::string out = "FORM";
    // Appends a longword high byte first by shifting, so the image does not depend on the host's
    // byte order.
    auto be = [&out](ULONG v) {
        for (int s = 24; s >= 0; s -= 8) out += (char)(v >> s);
    };
    // The 12 covers "FTXT", "CHRS" and the chunk length. The pad byte of an odd text counts here
    // but not in the chunk length below.
    be((ULONG)text.size() + 12 + (text.size() & 1));
    out += "FTXTCHRS";
    be((ULONG)text.size());
    out += text;
    if (text.size() & 1) out += '\0';
    return out;
}
}  // namespace

class ClipTest : public FilesTest {
protected:
    // Clears a failure a test left armed, so it cannot hit the next test's requests.
    void TearDown() override {
        host_clipboard_fail_requests(0, 0);
        FilesTest::TearDown();
    }
    // Opens and closes its own handle, so a later read() goes through a different opener. With the
    // default length of -1 the whole string is written.
    bool write(const char* text, LONG length = -1, ULONG unit = 0) {
        ClipHandle* clip = L_OpenClipBoard(unit);
        EXPECT_NE(clip, nullptr);
        BOOL ok = L_WriteClipString(clip, (char*)text, length);
        L_CloseClipBoard(clip);
        return ok;
    }
    LONG read(char* buffer, LONG size, ULONG unit = 0) {
        ClipHandle* clip = L_OpenClipBoard(unit);
        EXPECT_NE(clip, nullptr);
        LONG n = L_ReadClipString(clip, buffer, size);
        L_CloseClipBoard(clip);
        return n;
    }
};

TEST_F(ClipTest, TextGoesOutAsFtxtAndComesBackToAnyOpener) {
    struct Case {
        const char* text;
        size_t clipSize;
    } cases[] = {{"hello", 26}, {"", 20}, {"even", 24}};
    for (const Case& c : cases) {
        ASSERT_TRUE(write(c.text));
        std::string onDisk = root.read_host("Ram/Clipboards/0");
        EXPECT_EQ(onDisk.size(), c.clipSize) << c.text;
        EXPECT_EQ(onDisk, clip_bytes(c.text)) << c.text;
        char buf[32];
        // The fill leaves no stray NUL behind, so the string comparison below fails if the read
        // does not end its text.
        memset(buf, 'z', sizeof buf);
        EXPECT_EQ(read(buf, sizeof buf), (LONG)strlen(c.text));
        EXPECT_STREQ(buf, c.text);
    }
    // Unit 2 gets 4 of the 8 characters, while unit 0 must still hold "even" from the last round
    // of the loop.
    ASSERT_TRUE(write("unit two", 4, 2));  // a length short of the string
    EXPECT_EQ(root.read_host("Ram/Clipboards/2"), clip_bytes("unit"));
    EXPECT_EQ(root.read_host("Ram/Clipboards/0"), clip_bytes("even"));
}

TEST_F(ClipTest, ReadsAreBoundedByTheBuffer) {
    ASSERT_TRUE(write("0123456789"));
    char buf[8];
    memset(buf, 'z', sizeof buf);
    // Five bytes hold four characters and the NUL at buf[4], so buf[5] must keep its fill.
    EXPECT_EQ(read(buf, 5), 4);
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(buf[5], 'z');
    EXPECT_EQ(read(buf, 0), 0);  // no room even for the NUL
    EXPECT_EQ(read(nullptr, 10), 0);
}

TEST_F(ClipTest, ForeignOrBrokenClipsGiveNothing) {
    std::string ilbm = "FORM";
    // A well-formed FORM of another type: 4 + 4 + 4 + 4 = 16 bytes follow its size. The explicit
    // lengths keep the zero bytes in the strings.
    ilbm += std::string("\0\0\0\x10", 4) + "ILBMBMHD" + std::string("\0\0\0\x04\1\2\3\4", 8);
    std::string fons = clip_bytes("abcd");
    // Offset 12 is past "FORM", the size and "FTXT", so the FORM type stays right and just the
    // chunk name changes.
    fons.replace(12, 4, "FONS");
    std::string shortClip = clip_bytes("abcdefgh").substr(0, 23);  // claims 8, holds 3
    struct Case {
        std::string bytes;
        LONG result;
        const char* text;
    } cases[] = {{ilbm, 0, nullptr}, {fons, 0, nullptr}, {shortClip, 3, "abc"}, {"FORM", 0, nullptr}};
    for (const Case& c : cases) {
        root.write_host("Ram/Clipboards/0", c.bytes);
        char buf[16];
        memset(buf, 'z', sizeof buf);
        EXPECT_EQ(read(buf, sizeof buf), c.result);
        if (c.text) {
            EXPECT_STREQ(buf, c.text);
        } else {
            EXPECT_EQ(buf[0], 'z');  // untouched
        }
    }
}

TEST_F(ClipTest, DeviceErrorsFailTheWriteAndKeepTheOldClip) {
    ASSERT_TRUE(write("old"));
    ClipHandle* clip = L_OpenClipBoard(0);
    ASSERT_NE(clip, nullptr);
    // Armed after the open, so the one failing request falls in the write and not in opening the
    // unit.
    host_clipboard_fail_requests(1, IOERR_ABORTED);
    EXPECT_FALSE(L_WriteClipString(clip, (char*)"new", -1));
    L_CloseClipBoard(clip);
    EXPECT_EQ(root.read_host("Ram/Clipboards/0"), clip_bytes("old"));
    char buf[8];
    host_clipboard_fail_requests(1, IOERR_ABORTED);
    EXPECT_EQ(read(buf, sizeof buf), 0);
    EXPECT_EQ(read(buf, sizeof buf), 3);  // the failed read did not hold up the next one

    EXPECT_FALSE(L_WriteClipString(nullptr, (char*)"x", 1));
    L_CloseClipBoard(nullptr);
    EXPECT_EQ(L_OpenClipBoard(300), nullptr);  // no such unit
}
