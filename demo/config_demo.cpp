// Configuration files, shown on the demo's DOS tree: a settings file and a button bank are
// written, read back and summarised.
#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5.h"

namespace {

void settings_round_trip() {
    char name[] = "ENVARC:zarn5-demo.settings";
    CFG_SETS settings = {};
    // Two different values, so that mixing up the two fields would show in the output.
    settings.copy_flags = 0x5;
    settings.delete_flags = 0x3;
    LONG saved = L_SaveSettings(&settings, name);
    // Starts at zero, so a field that reading does not fill prints as 0x0 and not as leftover
    // stack contents.
    CFG_SETS read = {};
    LONG result = L_ReadSettings(&read, name);
    std::printf("  settings saved (%ld) and read back (%ld): copy flags 0x%lx, delete flags 0x%lx\n",
                static_cast<long>(saved), static_cast<long>(result), static_cast<unsigned long>(read.copy_flags),
                static_cast<unsigned long>(read.delete_flags));
}

void bank_round_trip() {
    Cfg_ButtonBank* bank = L_NewButtonBank(TRUE, 0);
    if (!bank) return;
    std::strncpy(bank->window.name, "Demo", sizeof(bank->window.name) - 1);
    const char* labels[] = {"Copy", "Move", "Delete"};
    for (const char* label : labels) {
        Cfg_Button* button = L_NewButtonWithFunc(bank->memory, const_cast<char*>(label), 0);
        // A button that could not be made is left out; the bank is saved with the others.
        if (button) AddTail(&bank->buttons, &button->node);
    }
    // CreateDir returns a lock on the new drawer, which would stay locked if it were not released
    // here.
    UnLock(CreateDir("ZARN5:buttons"));
    char path[] = "ZARN5:buttons/Demo";
    LONG saved = L_SaveButtonBank(bank, path);
    // Closed before reopening, so that what is printed below comes from the file and not from this
    // bank.
    L_CloseButtonBank(bank);

    Cfg_ButtonBank* again = L_OpenButtonBank(path);
    std::printf("  button bank saved (%ld) and read back:", static_cast<long>(saved));
    if (!again) {
        std::printf(" failed\n");
        return;
    }
    // An exec list ends at a node without a successor, so an empty list runs the loop zero times.
    for (Node* n = again->buttons.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        // This cast holds only while node is the first member of Cfg_Button.
        auto* button = reinterpret_cast<Cfg_Button*>(n);
        MinNode* first = button->function_list.mlh_Head;
        // In an empty function list the head is the end marker and has no successor; such a button
        // is passed over, since there is no function to take a label from.
        if (first->mln_Succ) std::printf(" \"%s\"", reinterpret_cast<Cfg_ButtonFunction*>(first)->label);
    }
    std::printf("\n");
    L_CloseButtonBank(again);
}

}  // namespace

void config_demo() {
    std::printf("Configuration files:\n");
    settings_round_trip();
    bank_round_trip();
}
