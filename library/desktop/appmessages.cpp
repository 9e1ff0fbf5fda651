// Extended application messages: one block from a memory handle holding the message, its
// Workbench arguments and their drop positions. The names are separate allocations and the locks
// are the message's own duplicates, released when it is freed.
#include <cstdint>
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/appmessages.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr UWORD kExtendedVersion = 1;

void mark(_ZarnAppMessage* msg) {
    const auto self = (std::uint64_t)reinterpret_cast<std::uintptr_t>(msg);
    msg->da_Msg.am_Reserved[6] = (ULONG)(self >> 32);
    msg->da_Msg.am_Reserved[7] = (ULONG)self;
}

bool is_marked(const _ZarnAppMessage* msg) {
    const auto self = (std::uint64_t)reinterpret_cast<std::uintptr_t>(msg);
    return msg->da_Msg.am_Reserved[6] == (ULONG)(self >> 32) && msg->da_Msg.am_Reserved[7] == (ULONG)self;
}

void release_arg(WBArg& arg) {
    if (arg.wa_Lock) UnLock(arg.wa_Lock);
    L_FreeMemH(arg.wa_Name);
    arg.wa_Lock = 0;
    arg.wa_Name = nullptr;
}

void copy_header(_ZarnAppMessage* copy, const _ZarnAppMessage* orig) {
    const AppMessage& from = orig->da_Msg;
    AppMessage& to = copy->da_Msg;
    to.am_Type = from.am_Type;
    to.am_UserData = from.am_UserData;
    to.am_ID = from.am_ID;
    to.am_Class = from.am_Class;
    to.am_MouseX = from.am_MouseX;
    to.am_MouseY = from.am_MouseY;
    to.am_Seconds = from.am_Seconds;
    to.am_Micros = from.am_Micros;
    copy->da_DragOffset = orig->da_DragOffset;
    copy->da_Flags = orig->da_Flags;
}

}  // namespace

// Allocates a message with room for num arguments and drop positions, stamped with the time and
// marked as the library's.
// memory: the memory handle, or NULL; reply: the reply port, or NULL; num: the number of
// arguments.
// Returns the message, or NULL.
extern "C" _ZarnAppMessage* L_AllocAppMessage(APTR memory, MsgPort* reply, short num) {
    const LONG count = num > 0 ? num : 0;
    const ULONG size = (ULONG)(sizeof(_ZarnAppMessage) + count * (sizeof(WBArg) + sizeof(Point)));
    auto* msg = static_cast<_ZarnAppMessage*>(L_AllocMemH(memory, size));
    if (!msg) return nullptr;
    AppMessage& am = msg->da_Msg;
    mark(msg);
    am.am_NumArgs = num;
    // Whatever the handle gives, the argument and drop-position pointers are either into this
    // block or none, and every argument starts empty: freeing never touches stale words.
    am.am_ArgList = nullptr;
    msg->da_DropPos = nullptr;
    if (count > 0) {
        am.am_ArgList = reinterpret_cast<WBArg*>(msg + 1);
        std::memset(am.am_ArgList, 0, count * sizeof(WBArg));
        msg->da_DropPos = reinterpret_cast<Point*>(am.am_ArgList + count);
    }
    am.am_Message.mn_ReplyPort = reply;
    am.am_Version = kExtendedVersion;
    CurrentTime(&am.am_Seconds, &am.am_Micros);
    return msg;
}

// Checks the mark AllocAppMessage() leaves.
// msg: the message.
// Returns TRUE for a message of AllocAppMessage().
extern "C" BOOL L_CheckAppMessage(_ZarnAppMessage* msg) { return msg && is_marked(msg); }

// Gives argument num a duplicate of lock and a copy of name.
// msg: the message; num: the argument's number from 0; lock: the lock, or 0; name: the name, or
// NULL (an empty name); memory: the memory handle of the name.
// Returns FALSE without a message or for a number out of range.
extern "C" BOOL L_SetWBArg(_ZarnAppMessage* msg, short num, BPTR lock, char* name, APTR memory) {
    if (!msg || num < 0 || num >= msg->da_Msg.am_NumArgs || !msg->da_Msg.am_ArgList) return FALSE;
    WBArg& arg = msg->da_Msg.am_ArgList[num];
    release_arg(arg);  // setting an argument again must not leak the earlier one
    const char* text = name ? name : "";
    const size_t length = std::strlen(text);
    if (auto* copy = static_cast<char*>(L_AllocMemH(memory, (ULONG)length + 1))) {
        std::memcpy(copy, text, length + 1);
        arg.wa_Name = copy;
    }
    if (lock) arg.wa_Lock = DupLock(lock);
    return TRUE;
}

// Makes a new message with the fields, arguments (locks duplicated, names copied) and drop
// positions of orig.
// orig: the message; memory: the memory handle of the copy.
// Returns the copy, or NULL (also when orig is not the library's).
extern "C" _ZarnAppMessage* L_CopyAppMessage(_ZarnAppMessage* orig, APTR memory) {
    if (!L_CheckAppMessage(orig)) return nullptr;
    const short count = (short)(orig->da_Msg.am_NumArgs & 0xffff);
    _ZarnAppMessage* copy = L_AllocAppMessage(memory, nullptr, count);
    if (!copy) return nullptr;
    copy_header(copy, orig);
    if (orig->da_Msg.am_ArgList) {
        for (short i = 0; i < count; ++i) {
            const WBArg& from = orig->da_Msg.am_ArgList[i];
            L_SetWBArg(copy, i, from.wa_Lock, from.wa_Name, memory);
        }
    }
    if (orig->da_DropPos && copy->da_DropPos)
        std::memcpy(copy->da_DropPos, orig->da_DropPos, count * sizeof(Point));
    return copy;
}

// Unlocks its arguments' locks, frees their names and the message.
// msg: the message (NULL is ignored).
extern "C" void L_FreeAppMessage(_ZarnAppMessage* msg) {
    if (!msg) return;
    AppMessage& am = msg->da_Msg;
    if (am.am_ArgList && am.am_NumArgs > 0)
        for (LONG i = 0; i < am.am_NumArgs; ++i) release_arg(am.am_ArgList[i]);
    L_FreeMemH(msg);
}

// Replies a message with a reply port; frees one without.
// msg: the message (NULL is ignored).
extern "C" void L_ReplyAppMessage(_ZarnAppMessage* msg) {
    if (!msg) return;
    if (msg->da_Msg.am_Message.mn_ReplyPort)
        ReplyMsg(&msg->da_Msg.am_Message);
    else
        L_FreeAppMessage(msg);
}
