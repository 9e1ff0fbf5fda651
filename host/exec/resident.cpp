// Resident modules: libraries "on disk" that exec creates from their resident tag when they are
// first opened, and again after they have unloaded themselves.
#include <cstdlib>
#include <cstring>

#include "exec_private.h"
#include "utility/utility.h"

namespace {

// Keeps module tags by name on SysBase->ResidentList and builds a library or device from a tag on
// request. AddResidentModule files a node that points at the caller's tag; loadResidentByName
// finds it and hands the tag to InitResident, which also takes a tag that was never filed. Nodes
// copy neither the tag nor its name, so both must stay valid while listed.
struct ResidentNode {
    Node node;
    const Resident* resident;
};

typedef Library* (*ResidentInit)(Library* base, BPTR segList, ExecBase* exec);

ResidentNode* findNode(CONST_STRPTR name) {
    return reinterpret_cast<ResidentNode*>(FindName(&SysBase->ResidentList, name));
}

// rt_MatchTag must point back at the tag itself, so a copy at another address is refused.
bool validTag(const Resident* r) { return r && r->rt_MatchWord == RTC_MATCHWORD && r->rt_MatchTag == r; }

}  // namespace

namespace exec_private {

Library* loadResidentByName(CONST_STRPTR name) {
    ResidentNode* rn = findNode(name);
    // The pointer comparison skips a second search when baseName returned name unchanged.
    if (!rn && baseName(name) != name) rn = findNode(baseName(name));
    if (!rn || rn->resident->rt_Type != NT_LIBRARY) return nullptr;
    return InitResident(rn->resident, 0);
}

void freeResidentNodes() {
    while (Node* n = RemHead(&SysBase->ResidentList)) std::free(n);
}

}  // namespace exec_private

using namespace exec_private;

Library* InitResident(const Resident* resident, BPTR segList) {
    if (!validTag(resident) || !resident->rt_Init || !execUp()) return nullptr;
    Forbid();
    Library* lib = nullptr;
    if (resident->rt_Flags & RTF_AUTOINIT) {
        if (resident->rt_Flags & RTF_NATIVE) {
            lib = createLibrary(static_cast<const TagItem*>(resident->rt_Init), segList);
        } else {
            auto* table = static_cast<const AutoInitTable*>(resident->rt_Init);
            lib = MakeLibrary(table->ai_Functions, table->ai_DataTable, table->ai_InitFunc, table->ai_DataSize, segList);
        }
        if (lib) {
            makeRecord(lib).resident = resident;
            if (resident->rt_Type == NT_DEVICE)
                AddDevice(reinterpret_cast<Device*>(lib));
            else if (resident->rt_Type == NT_LIBRARY)
                AddLibrary(lib);
        }
    } else {
        // Without RTF_AUTOINIT the init function does all the work: its result is neither recorded
        // nor listed here.
        lib = reinterpret_cast<ResidentInit>(resident->rt_Init)(nullptr, segList, SysBase);
    }
    Permit();
    return lib;
}

void AddResidentModule(const Resident* resident) {
    if (!validTag(resident) || !resident->rt_Name || !execUp()) return;
    Forbid();
    // A stop may clear SysBase between execUp and Forbid, so it is tested again under Forbid.
    if (!SysBase) {
        Permit();
        return;
    }
    // One node per name: the later tag replaces the earlier, even at a lower priority.
    if (ResidentNode* old = findNode(resident->rt_Name)) {
        Remove(&old->node);
        std::free(old);
    }
    auto* rn = static_cast<ResidentNode*>(std::calloc(1, sizeof(ResidentNode)));
    rn->node.ln_Type = NT_UNKNOWN;
    rn->node.ln_Pri = resident->rt_Pri;
    rn->node.ln_Name = resident->rt_Name;
    rn->resident = resident;
    Enqueue(&SysBase->ResidentList, &rn->node);
    Permit();
}

Resident* FindResident(CONST_STRPTR name) {
    if (!SysBase || !name) return nullptr;
    Forbid();
    ResidentNode* rn = SysBase ? findNode(name) : nullptr;
    Permit();
    return rn ? const_cast<Resident*>(rn->resident) : nullptr;
}
