// The IFF reader and writer on files and clipboard units.
#include <cstring>
#include <vector>

#include "files_fixture.h"

namespace {
// Needs at least four characters, so short IDs are filled with blanks, as in "ONE ".
constexpr ULONG ID(const char* s) { return MAKE_ID(s[0], s[1], s[2], s[3]); }

class IffTest : public FilesTest {
protected:
    // When reading, a form of 0 accepts any FORM type; another value must match the type stored in
    // the file.
    IFFHandle* open(const std::string& name, UWORD mode, ULONG form) {
        std::string p = path(name);
        return L_IFFOpen(p.data(), mode, form);
    }
    // Every chunk ID the reader reaches with `wanted`, in order.
    std::vector<std::string> walk(const std::string& name, ULONG wanted = 0) {
        // Returns the IDs as four-letter strings, which makes a failed comparison readable. A
        // wanted ID of 0 stops at every chunk.
        std::vector<std::string> ids;
        IFFHandle* iff = open(name, MODE_OLDFILE, 0);
        EXPECT_NE(iff, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // reported by EXPECT and then left by hand.
        if (!iff) return ids;
        while (ULONG id = L_IFFNextChunk(iff, wanted)) ids.push_back(be32(id));
        L_IFFClose(iff);
        return ids;
    }
};

TEST_F(IffTest, ReaderFlattensNestedFormsAndSkipsUnreadDataWithPads) {
    // Odd lengths are chosen on purpose: "odd" has 3 bytes and "12345" has 5, so the reader must
    // step over a pad byte both outside and inside the nested form.
    Bytes nested = form("ILBM", chunk("BMHD", "12345") + chunk("BODY", "xy"));
    put("walk", form("ZARN", chunk("AAAA", "odd") + nested + chunk("BBBB", "bb")));
    // The inner FORM is not reported itself; its chunks appear between those of the outer one, and
    // reading goes on with BBBB after it.
    EXPECT_EQ(walk("walk"), (std::vector<std::string>{"AAAA", "BMHD", "BODY", "BBBB"}));
    EXPECT_EQ(walk("walk", ID("BBBB")), (std::vector<std::string>{"BBBB"}));
    EXPECT_EQ(walk("walk", ID("NONE")), (std::vector<std::string>{}));

    // A chunk of 5 bytes is left with its pad byte, whether it was read from or not.
    IFFHandle* iff = open("walk", MODE_OLDFILE, ID("ZARN"));
    ASSERT_NE(iff, nullptr);
    EXPECT_EQ(L_IFFGetFORM(iff), ID("ZARN"));
    EXPECT_EQ(L_IFFNextChunk(iff, ID("BMHD")), ID("BMHD"));
    char two[2];
    EXPECT_EQ(L_IFFReadChunkBytes(iff, two, 2), 2);
    // Two of the five bytes are read, which leaves 3. The next call must skip those 3 and the pad
    // byte to land on BODY.
    EXPECT_EQ(L_IFFChunkRemain(iff), 3);
    EXPECT_EQ(L_IFFNextChunk(iff, 0), ID("BODY"));
    char body[8] = {};
    // A length of -1 asks for the rest of the chunk. The cleared buffer supplies the terminator
    // that the string comparison needs.
    EXPECT_EQ(L_IFFReadChunkBytes(iff, body, -1), 2);
    EXPECT_STREQ(body, "xy");
    L_IFFClose(iff);
}

TEST_F(IffTest, ChunkQueriesAndReadsAreCutToTheCurrentChunk) {
    put("q", form("ZARN", chunk("TENB", "0123456789")));
    IFFHandle* iff = open("q", MODE_OLDFILE, 0);
    ASSERT_NE(iff, nullptr);
    char buf[32];
    // No chunk yet: the queries answer 0, -1, 0 and reading is refused.
    EXPECT_EQ(L_IFFChunkID(iff), 0u);
    EXPECT_EQ(L_IFFChunkSize(iff), -1);
    EXPECT_EQ(L_IFFChunkRemain(iff), 0);
    EXPECT_EQ(L_IFFReadChunkBytes(iff, buf, 4), -1);

    ASSERT_EQ(L_IFFNextChunk(iff, 0), ID("TENB"));
    EXPECT_EQ(L_IFFChunkSize(iff), 10);
    // Asking for nothing inside a chunk gives 0, which differs from the -1 for reading without a
    // chunk. The request for 30 bytes is cut to the 10 stored, and a later -1 finds none left and
    // gives 0 as well.
    EXPECT_EQ(L_IFFReadChunkBytes(iff, buf, 0), 0);
    EXPECT_EQ(L_IFFReadChunkBytes(iff, buf, 30), 10);
    EXPECT_EQ(L_IFFReadChunkBytes(iff, buf, -1), 0);
    // Once the form is used up, the handle forgets its last chunk and the ID query answers 0
    // again, as before the first one.
    EXPECT_EQ(L_IFFNextChunk(iff, 0), 0u);
    EXPECT_EQ(L_IFFChunkID(iff), 0u);
    L_IFFClose(iff);

    // NULL handles are refused everywhere without a crash.
    EXPECT_EQ(L_IFFChunkSize(nullptr), -1);
    EXPECT_EQ(L_IFFChunkRemain(nullptr), 0);
    EXPECT_EQ(L_IFFChunkID(nullptr), 0u);
    EXPECT_EQ(L_IFFGetFORM(nullptr), 0u);
    EXPECT_EQ(L_IFFFileHandle(nullptr), nullptr);
    EXPECT_EQ(L_IFFPushChunk(nullptr, 1), 0);
    EXPECT_FALSE(L_IFFPopChunk(nullptr));
    EXPECT_FALSE(L_IFFWriteChunk(nullptr, buf, 1, 1));
    L_IFFFailure(nullptr);
    L_IFFClose(nullptr);
}

TEST_F(IffTest, OpenRefusesWhatIsNotTheRequestedForm) {
    struct Case {
        const char* what;
        Bytes bytes;
        ULONG form;
    };
    const Case cases[] = {
        {"not a FORM", "LIST" + be32(4) + "ZARN" + zeros(8), 0},
        {"another type", form("ILBM", chunk("BMHD", "1")), ID("ZARN")},
        {"shorter than a header", "FORM" + be32(4), 0},
        {"empty", "", ID("ZARN")},
    };
    for (const Case& c : cases) {
        put("wrong", c.bytes);
        // Clears the error first, so that the value left by the previous case cannot pass for the
        // one expected here.
        SetIoErr(0);
        EXPECT_EQ(open("wrong", MODE_OLDFILE, c.form), nullptr) << c.what;
        EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE) << c.what;
    }
    // A form without chunks is valid: its 12-byte header is enough to open it and learn its type.
    put("ilbm", form("ILBM", ""));
    IFFHandle* any = open("ilbm", MODE_OLDFILE, 0);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(L_IFFGetFORM(any), ID("ILBM"));
    L_IFFClose(any);

    EXPECT_EQ(open("missing", MODE_OLDFILE, 0), nullptr);
    // A missing file keeps the error from DOS and is not reported as a wrong type.
    EXPECT_EQ(IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(IffTest, WriterPadsChunksAndPatchesSizes) {
    IFFHandle* iff = open("w", MODE_NEWFILE, ID("ZARN"));
    ASSERT_NE(iff, nullptr);
    EXPECT_EQ(L_IFFPushChunk(iff, ID("PUSH")), 1);
    EXPECT_TRUE(L_IFFWriteChunkBytes(iff, (char*)"ab", 2));
    EXPECT_TRUE(L_IFFWriteChunkBytes(iff, (char*)"c", 1));
    EXPECT_TRUE(L_IFFPopChunk(iff));
    EXPECT_TRUE(L_IFFWriteChunk(iff, (char*)"whole", ID("WHOL"), 5));
    EXPECT_TRUE(L_IFFWriteChunk(iff, nullptr, ID("NONE"), 0));
    L_IFFClose(iff);
    // "ab" and "c" end up in one chunk of 3 bytes plus a pad, "whole" gets a pad after its 5, and
    // the empty chunk is a bare header.
    Bytes expected = form("ZARN", chunk("PUSH", "abc") + chunk("WHOL", "whole") + chunk("NONE", ""));
    EXPECT_EQ(get("w"), expected);
    // Checks the FORM size without relying on form(): the chunks take 12 + 14 + 8 bytes after the
    // 12-byte header, 46 in all, so the field holds 46 - 8 = 38.
    EXPECT_EQ(be32((ULONG)get("w").size() - 8), get("w").substr(4, 4));
    // In AmigaDOS a set execute bit denies execution, so this value marks the new file as plain
    // data.
    EXPECT_EQ(protection("w"), FIBF_EXECUTE);
}

TEST_F(IffTest, WriterRefusesWritesOutsideAPushedChunk) {
    IFFHandle* iff = open("guard", MODE_NEWFILE, ID("ZARN"));
    ASSERT_NE(iff, nullptr);
    EXPECT_FALSE(L_IFFPopChunk(iff));                              // nothing pushed
    EXPECT_FALSE(L_IFFWriteChunkBytes(iff, (char*)"lost", 4));     // bytes that would never be written
    ASSERT_EQ(L_IFFPushChunk(iff, ID("ONE ")), 1);
    EXPECT_EQ(L_IFFPushChunk(iff, ID("TWO ")), 0);                 // would drop the open chunk
    EXPECT_FALSE(L_IFFWriteChunk(iff, (char*)"x", ID("MIXD"), 1));  // inside the pushed one
    EXPECT_TRUE(L_IFFWriteChunkBytes(iff, (char*)"1", 1));
    EXPECT_TRUE(L_IFFPopChunk(iff));
    EXPECT_FALSE(L_IFFWriteChunkBytes(iff, (char*)"late", 4));
    L_IFFClose(iff);
    // The five refused calls left nothing behind: the file holds just the one chunk that was
    // pushed, filled and popped.
    EXPECT_EQ(get("guard"), form("ZARN", chunk("ONE ", "1")));
}

TEST_F(IffTest, ChunkWrittenThroughWhenMemoryRunsOutHasTheSameBytes) {
    Bytes big(3000, 'q');
    // A running alphabet shows a piece that is lost, doubled or out of place, which equal bytes
    // would hide. As 1000 % 26 is 12, the second piece starts with 'm' and not with another 'a'.
    for (size_t i = 0; i < big.size(); i++) big[i] = (char)('a' + i % 26);
    IFFHandle* iff = open("through", MODE_NEWFILE, ID("ZARN"));
    ASSERT_NE(iff, nullptr);
    // An earlier chunk moves BIGC away from the start: 12 bytes of form header and 14 of HEAD put
    // it at offset 26, so its size has to be patched at offset 30.
    ASSERT_TRUE(L_IFFWriteChunk(iff, (char*)"before", ID("HEAD"), 6));
    ASSERT_EQ(L_IFFPushChunk(iff, ID("BIGC")), 1);
    ASSERT_TRUE(L_IFFWriteChunkBytes(iff, big.data(), 1000));  // buffered
    // Counting starts afresh, so seeks made while opening the file or writing HEAD do not count as
    // the patch.
    host_dos_reset_counts();
    host_fail_allocations(1);                                    // the next piece finds no memory
    ASSERT_TRUE(L_IFFWriteChunkBytes(iff, big.data() + 1000, 1000));
    host_reset_allocation_failures();
    ASSERT_TRUE(L_IFFWriteChunkBytes(iff, big.data() + 2000, 999));  // odd: the pop pads
    ASSERT_TRUE(L_IFFPopChunk(iff));
    // Checked before the close, so a seek made there cannot satisfy it.
    EXPECT_GT(host_dos_call_count(LVO_Seek), 0u) << "the size was patched in place";
    // After the patch the file position must be back at the end, or this chunk would overwrite
    // part of BIGC.
    ASSERT_TRUE(L_IFFWriteChunk(iff, (char*)"after", ID("TAIL"), 5));
    L_IFFClose(iff);
    EXPECT_EQ(get("through"), form("ZARN", chunk("HEAD", "before") + chunk("BIGC", big.substr(0, 2999)) + chunk("TAIL", "after")));
}

TEST_F(IffTest, ReadModeOpensIgnoreTheSafeFlag) {
    put("r", form("ZARN", chunk("DATA", "d")));
    IFFHandle* iff = open("r", iff_mode(MODE_OLDFILE, IFFOPEN_SAFE | IFFOPEN_IGNORED), ID("ZARN"));
    ASSERT_NE(iff, nullptr);
    EXPECT_EQ(L_IFFNextChunk(iff, 0), ID("DATA"));
    L_IFFClose(iff);
    // The file itself is the sole name in T:, so the safe flag caused no second file.
    EXPECT_EQ(listing(), "r");
}

TEST_F(IffTest, ClipboardUnitCarriesAForm) {
    const UWORD write = iff_mode(MODE_NEWFILE, IFFOPEN_CLIPBOARD), read = iff_mode(MODE_OLDFILE, IFFOPEN_CLIPBOARD);
    // With IFFOPEN_CLIPBOARD the name argument carries a unit number, here 3, and is not a pointer
    // to text.
    IFFHandle* w = L_IFFOpen((char*)(IPTR)3, write, ID("FTXT"));
    ASSERT_NE(w, nullptr);
    // A clipboard handle has no DOS file behind it and answers with this marker in its place.
    EXPECT_EQ(L_IFFFileHandle(w), IFF_CLIPBOARD_FILE);
    ASSERT_EQ(L_IFFPushChunk(w, ID("CHRS")), 1);
    ASSERT_TRUE(L_IFFWriteChunkBytes(w, (char*)"hello", 5));
    ASSERT_TRUE(L_IFFPopChunk(w));
    // The writer is closed before the same unit is opened for reading, so the form is complete by
    // then.
    L_IFFClose(w);

    IFFHandle* r = L_IFFOpen((char*)(IPTR)3, read, ID("FTXT"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(L_IFFNextChunk(r, 0), ID("CHRS"));
    char text[8] = {};
    EXPECT_EQ(L_IFFReadChunkBytes(r, text, -1), 5);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(L_IFFNextChunk(r, 0), 0u);
    L_IFFClose(r);
    // Stopping early still ends the read cleanly.
    r = L_IFFOpen((char*)(IPTR)3, read, 0);
    ASSERT_NE(r, nullptr);
    L_IFFClose(r);
}
}  // namespace
