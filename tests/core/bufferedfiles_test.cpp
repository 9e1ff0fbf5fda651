// Buffered files against a DOS that counts its calls.
#include "core_files_fixture.h"

namespace {
// The byte at offset n is the last digit of n, so a character that was read tells where it came
// from: offset 98 holds '8'.
std::string digits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s += (char)('0' + i % 10);
    return s;
}
}  // namespace

class BufTest : public FilesTest {
protected:
    // Creates the file on the host side, opens it through the library and then calls mark(), so
    // that calls() leaves out what opening cost. A size of 0 gives a handle without a buffer.
    APTR open_with(const std::string& bytes, LONG size = 4096) {
        root.write_host("Ram/f", bytes);
        APTR f = L_OpenBuf((char*)"RAM:f", MODE_OLDFILE, size);
        EXPECT_NE(f, nullptr);
        mark();
        return f;
    }
    APTR create(LONG size = 4096) {
        APTR f = L_OpenBuf((char*)"RAM:f", MODE_NEWFILE, size);
        EXPECT_NE(f, nullptr);
        mark();
        return f;
    }
    std::string host_file() { return root.read_host("Ram/f"); }
};

TEST_F(BufTest, WritesFillTheBufferAndBigOnesGoStraightToDos) {
    std::string data = digits(5000);
    APTR f = create();
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data(), 0), 0);
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data(), 10), 10);
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 10);  // a query, no DOS call
    EXPECT_EQ(calls(), (Calls{0, 0, 0}));
    EXPECT_EQ(L_FlushBuf(f), 10);
    EXPECT_EQ(L_FlushBuf(f), 0);                      // nothing pending
    EXPECT_EQ(calls(), (Calls{0, 1, 0}));

    mark();
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data(), 4096), 4096);  // a full buffer is written at once
    EXPECT_EQ(calls(), (Calls{0, 1, 0}));
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data(), 4097), 4097);  // larger than the buffer: direct
    EXPECT_EQ(calls(), (Calls{0, 2, 0}));

    mark();
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data(), 3000), 3000);
    // The 3000 bytes already waiting leave room for 1096. Those complete one 4096-byte write, and
    // the other 904 stay in the buffer.
    EXPECT_EQ(L_WriteBuf(f, (char*)data.data() + 3000, 2000), 2000);  // 1096 fill it, 904 wait
    EXPECT_EQ(calls(), (Calls{0, 1, 0}));
    // The logical position includes pending output: 10 + 4096 + 4097 + 5000 = 13203. The file
    // itself has 12299 bytes at this point, and the difference of 904 is what L_CloseBuf writes
    // and returns.
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 10 + 4096 + 4097 + 5000);
    FileInfoBlock fib;
    ASSERT_TRUE(L_ExamineBuf(f, &fib));
    EXPECT_EQ(fib.fib_Size, 10 + 4096 + 4097 + 4096);  // pending output is not in the size
    EXPECT_EQ(L_CloseBuf(f), 904);
    std::string expect = data.substr(0, 10) + data.substr(0, 4096) + data.substr(0, 4097) + data;
    EXPECT_EQ(host_file(), expect);
}

TEST_F(BufTest, UnbufferedHandlesCallDosForEveryTransfer) {
    APTR f = open_with("abcdef", 0);
    char c[4];
    EXPECT_EQ(L_ReadBuf(f, c, 1), 1);
    EXPECT_EQ(L_ReadBuf(f, c, 2), 2);
    EXPECT_EQ(L_ReadBuf(f, c, 0), 0);
    EXPECT_EQ(L_ReadBuf(f, c, -5), -1);
    EXPECT_EQ(L_WriteBuf(f, (char*)"x", 1), 1);
    EXPECT_EQ(L_WriteBuf(f, (char*)"", 0), 0);
    // Two reads and one write: the zero lengths and the negative one never reach DOS. The reads
    // leave the position at 3, so "x" replaces the 'd'.
    EXPECT_EQ(calls(), (Calls{2, 1, 0}));
    EXPECT_EQ(L_CloseBuf(f), 0);
    EXPECT_EQ(host_file(), "abcxef");
    EXPECT_EQ(L_CloseBuf(nullptr), 0);
}

TEST_F(BufTest, SeeksInsideTheReadAheadCostNoDosCall) {
    APTR f = open_with(digits(100));
    char buf[8] = {};
    EXPECT_EQ(L_ReadBuf(f, buf, 5), 5);
    EXPECT_EQ(calls(), (Calls{1, 0, 0}));                 // one refill serves the file
    // A seek returns the position before the move, as the DOS Seek does, so this one gives 5 and
    // the next gives 2.
    EXPECT_EQ(L_SeekBuf(f, 2, OFFSET_BEGINNING), 5);
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_END), 2);            // leaves the stretch: a DOS seek
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 100);
    EXPECT_EQ(L_ReadBuf(f, buf, 1), 0);
    EXPECT_EQ(L_SeekBuf(f, 10, OFFSET_BEGINNING), 100);
    mark();
    // After the seek to 10 this read refills the buffer with offsets 10 to 99. The seeks to 12 and
    // 98 stay inside that stretch and cost no DOS call.
    EXPECT_EQ(L_ReadBuf(f, buf, 1), 1);
    EXPECT_EQ(buf[0], '0');
    EXPECT_EQ(L_SeekBuf(f, 12, OFFSET_BEGINNING), 11);    // inside: index only
    EXPECT_EQ(L_ReadBuf(f, buf, 1), 1);
    EXPECT_EQ(buf[0], '2');
    EXPECT_EQ(L_SeekBuf(f, 85, OFFSET_CURRENT), 13);      // relative inside the stretch
    EXPECT_EQ(L_ReadBuf(f, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(calls(), (Calls{1, 0, 0}));
    // From 100 back by 95 is offset 5, which lies before the held stretch starting at 10. The
    // digit '5' read next confirms the target.
    EXPECT_EQ(L_SeekBuf(f, -95, OFFSET_CURRENT), 100);   // before the stretch: absolute DOS seek
    EXPECT_EQ(L_ReadBuf(f, buf, 1), 1);
    EXPECT_EQ(buf[0], '5');
    EXPECT_EQ(L_SeekBuf(f, 1000, OFFSET_BEGINNING), -1);  // past the end
    L_CloseBuf(f);
}

TEST_F(BufTest, HugeRelativeSeekFailsInsteadOfWrapping) {
    APTR f = open_with(digits(100));
    char buf[4] = {};
    ASSERT_EQ(L_ReadBuf(f, buf, 4), 4);
    // From position 4 the target would be 0x7FFFFFF4, far beyond the 100 bytes, and the negative
    // offset leads to a point before the start. Both must fail without disturbing the data already
    // read ahead.
    EXPECT_EQ(L_SeekBuf(f, 0x7FFFFFF0, OFFSET_CURRENT), -1);
    EXPECT_EQ(L_SeekBuf(f, -0x7FFFFFF0, OFFSET_CURRENT), -1);
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 4) << "a failed seek leaves the position";
    ASSERT_EQ(L_ReadBuf(f, buf, 1), 1);
    EXPECT_EQ(buf[0], '4');
    L_CloseBuf(f);
}

TEST_F(BufTest, LargeReadsBypassTheBufferAndErrorsCountOnlyWithoutData) {
    std::string all = digits(10000);
    APTR f = open_with(all);
    std::string buf(10000, 0);
    EXPECT_EQ(L_ReadBuf(f, buf.data(), 3), 3);
    // The first refill brought 4096 bytes and 3 were used. The 4093 left are handed out, and a
    // second refill supplies the missing 907, leaving 3189 held at position 5003.
    EXPECT_EQ(L_ReadBuf(f, buf.data() + 3, 5000), 5000);   // 4093 held, then a refill
    EXPECT_EQ(calls(), (Calls{2, 0, 0}));
    // The request runs past the end, so the count is short: 3189 from the buffer plus 1808 from
    // one direct read makes 4997.
    EXPECT_EQ(L_ReadBuf(f, buf.data() + 5003, 8000), 4997);  // 3189 held, the rest straight from DOS
    EXPECT_EQ(calls(), (Calls{3, 0, 0}));
    EXPECT_EQ(buf, all);
    L_CloseBuf(f);

    f = open_with("abc");
    host_dos_fail_calls(LVO_Read, 1, -1, ERROR_SEEK_ERROR);
    // Nothing had been delivered when the read failed, so the result is -1. The next call
    // succeeds, which shows that the error does not stick to the handle.
    EXPECT_EQ(L_ReadBuf(f, buf.data(), 2), -1);
    EXPECT_EQ(IoErr(), ERROR_SEEK_ERROR);
    EXPECT_EQ(L_ReadBuf(f, buf.data(), 2), 2);
    host_dos_fail_calls(LVO_Read, 1, -1, ERROR_SEEK_ERROR);
    // The 'c' was still held, so the call returns 1 although its refill failed. A caller sees a
    // short count here, not an error.
    EXPECT_EQ(L_ReadBuf(f, buf.data(), 3), 1);  // what was held, then the failed refill
    L_CloseBuf(f);
}

// The newline is removed but a carriage return stays. An empty line gives 0 and the end of the
// file gives -1. The size counts characters without the terminating zero, so size 3 returns "abc"
// and needs four bytes; a line cut at the limit continues with the next call.
TEST_F(BufTest, LinesComeOneAtATime) {
    struct Case {
        const char* text;
        LONG size;
        std::vector<std::pair<LONG, std::string>> lines;
        ULONG reads;  // one refill per buffer, plus one for each time the end is met
    } cases[] = {
        {"ab\n\ncd", 299, {{2, "ab"}, {0, ""}, {2, "cd"}, {-1, ""}}, 3},
        {"abcdef\n", 3, {{3, "abc"}, {3, "def"}, {0, ""}, {-1, ""}}, 2},
        {"x\r\n", 10, {{2, "x\r"}, {-1, ""}}, 2},
        {"", 10, {{-1, ""}}, 1},
    };
    for (const Case& c : cases) {
        APTR f = open_with(c.text);
        for (auto& [length, text] : c.lines) {
            char line[300];
            EXPECT_EQ(L_ReadBufLine(f, line, c.size), length) << c.text;
            // At the end of the file no promise is made about the contents of line, so it is
            // compared only after a successful read.
            if (length >= 0) {
                EXPECT_EQ(std::string(line), text) << c.text;
            }
        }
        EXPECT_EQ(calls().read, c.reads) << c.text;
        L_CloseBuf(f);
    }
}

TEST_F(BufTest, FlushOfReadAheadKeepsThePositionForDirectDosUse) {
    APTR f = open_with(digits(100));
    char buf[8];
    ASSERT_EQ(L_ReadBuf(f, buf, 5), 5);
    // The read-ahead has moved the DOS position to 100. The flush drops the held bytes and moves
    // DOS back to 5, without which the direct Read below would find the end of the file. It
    // returns 0 because no output was pending.
    EXPECT_EQ(L_FlushBuf(f), 0);
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 5);
    BPTR fh = L_FHFromBuf(f);
    ASSERT_EQ(Read(fh, buf, 1), 1);
    EXPECT_EQ(buf[0], '5');
    L_CloseBuf(f);
}

TEST_F(BufTest, WriteAfterReadsLandsAtTheLogicalPosition) {
    APTR f = open_with("0123456789");
    char buf[4];
    ASSERT_EQ(L_ReadBuf(f, buf, 3), 3);
    // The read-ahead took all ten bytes, so DOS stands at the end while the caller stands at 3.
    // The write must land at 3 and replace "34" rather than append.
    EXPECT_EQ(L_WriteBuf(f, (char*)"AB", 2), 2);
    EXPECT_EQ(L_SeekBuf(f, 0, OFFSET_CURRENT), 5);
    ASSERT_EQ(L_ReadBuf(f, buf, 1), 1);  // the write goes out first
    EXPECT_EQ(buf[0], '5');
    EXPECT_EQ(L_CloseBuf(f), 0);
    EXPECT_EQ(host_file(), "012AB56789");
}

TEST_F(BufTest, FailedFlushAndCloseAreReported) {
    APTR f = create();
    // A length of -1 means the text runs to its terminating zero, hence 7 for "pending" and 4 for
    // "kept".
    EXPECT_EQ(L_WriteBuf(f, (char*)"pending", -1), 7);
    host_dos_fail_calls(LVO_Write, 1, -1, ERROR_DISK_FULL);
    EXPECT_EQ(L_FlushBuf(f), -1);
    EXPECT_EQ(L_FlushBuf(f), 0);  // the failed bytes are gone
    EXPECT_EQ(L_WriteBuf(f, (char*)"kept", -1), 4);
    // Here the Close is made to fail, not the Write, and L_CloseBuf must report that as -1 instead
    // of the 4 bytes it had pending.
    host_dos_fail_calls(LVO_Close, 1, DOSFALSE, ERROR_DISK_FULL);
    EXPECT_EQ(L_CloseBuf(f), -1);
    EXPECT_EQ(L_OpenBuf((char*)"RAM:no/such", MODE_OLDFILE, 100), nullptr);
    EXPECT_EQ(IoErr(), ERROR_DIR_NOT_FOUND);
}
