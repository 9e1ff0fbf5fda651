// Reading and writing a button bank of 1,000 buttons with functions, against reading the same
// file's bytes with plain read(). Prints the ratios.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "testkit/dosroot.h"

namespace {
constexpr int kButtons = 1000;
constexpr const char* kBankName = "T:bank";

// If the allocation fails, the instruction is left out and the rest of the bank is still built.
void add_instruction(Cfg_ButtonBank* bank, Cfg_Function* f, short type, const char* text) {
    Cfg_Instruction* ins = L_NewInstruction(bank->memory, type, (char*)text);
    if (ins) AddTailMin(&f->instructions, &ins->node);
}

// Each button carries two functions (left and right click) of two or three instructions.
Cfg_ButtonBank* make_bank() {
    Cfg_ButtonBank* bank = L_NewButtonBank(TRUE, 0);
    if (!bank) return nullptr;
    // Any buttons the new bank came with are freed, and NewList makes the header a valid empty
    // list again, so the bank holds just the buttons added below. The grid fits them: 10 columns
    // by 100 rows is 1,000.
    L_FreeButtonList(&bank->buttons);
    NewList(&bank->buttons);
    bank->window.columns = 10;
    bank->window.rows = 100;
    char label[32];
    for (int i = 0; i < kButtons; i++) {
        snprintf(label, sizeof(label), "Button %d", i);
        Cfg_Button* button = L_NewButtonWithFunc(bank->memory, label, 0);
        if (!button) break;
        // The left-click function is the one L_NewButtonWithFunc put in the list, so it is taken
        // from the head; the right-click one is made here and appended.
        auto* left = (Cfg_ButtonFunction*)button->function_list.mlh_Head;
        add_instruction(bank, left, INST_COMMAND, "Copy");
        add_instruction(bank, left, INST_AREXX, "address ZARN.1 lister refresh");
        if (Cfg_ButtonFunction* right = L_NewButtonFunction(bank->memory, 1)) {
            // Six bytes: the five letters of the label and the NUL.
            right->label = (char*)L_AllocMemH(bank->memory, 6);
            strcpy(right->label, "Right");
            add_instruction(bank, right, INST_AMIGADOS, "dir {f} all");
            add_instruction(bank, right, INST_AMIGADOS, "wait 1");
            add_instruction(bank, right, INST_COMMAND, "Rescan");
            AddTailMin(&button->function_list, (MinNode*)&right->node);
        }
        AddTail(&bank->buttons, &button->node);
    }
    return bank;
}

// root is declared before host_file because members are built in declaration order and host_file
// asks root for its path. T:bank for the library is Ram/T/bank under that root.
struct Tree {
    DosRoot root;
    std::string host_file;
    Tree() : host_file(root.host("Ram/T/bank")) {
        Cfg_ButtonBank* bank = make_bank();
        if (bank) L_SaveButtonBank(bank, (char*)kBankName);
        L_CloseButtonBank(bank);
    }
};

// Built on the first call and shared afterwards, so the bank file is written once. The benchmarks
// call it ahead of their loops to keep that work out of the measured time.
Tree& tree() {
    static Tree t;
    return t;
}

void BM_OpenButtonBank(benchmark::State& state) {
    tree();
    for (auto _ : state) {
        Cfg_ButtonBank* bank = L_OpenButtonBank((char*)kBankName);
        if (!bank) {
            state.SkipWithError("the bank could not be read");
            return;
        }
        L_CloseButtonBank(bank);
    }
}
BENCHMARK(BM_OpenButtonBank)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveButtonBank(benchmark::State& state) {
    tree();
    // One bank is built before timing and saved in each iteration. It goes to T:saved so that
    // T:bank, which the reading benchmarks use, stays unchanged.
    Cfg_ButtonBank* bank = make_bank();
    for (auto _ : state)
        if (L_SaveButtonBank(bank, (char*)"T:saved") != 0) {
            state.SkipWithError("the bank could not be saved");
            break;
        }
    L_CloseButtonBank(bank);
}
BENCHMARK(BM_SaveButtonBank)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state) {
    const std::string& file = tree().host_file;
    std::vector<char> buffer(1 << 16);
    size_t total = 0;
    for (auto _ : state) {
        int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("no bank file");
            return;
        }
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) total += (size_t)n;
        close(fd);
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // UseRealTime adds /real_time to the registered name, so the lookup needs it too. A benchmark
    // left out by a filter gives 0, and the tests below then skip its ratio and avoid a division
    // by 0.
    double open = reporter.seconds("BM_OpenButtonBank/real_time");
    double save = reporter.seconds("BM_SaveButtonBank/real_time");
    double plain = reporter.seconds("BM_PlainRead/real_time");
    if (plain > 0) {
        if (open > 0) std::printf("read a 1,000-button bank / plain read() of its bytes: %.1f\n", open / plain);
        if (save > 0) std::printf("save a 1,000-button bank / plain read() of its bytes: %.1f\n", save / plain);
    }
    benchmark::Shutdown();
    return 0;
}
