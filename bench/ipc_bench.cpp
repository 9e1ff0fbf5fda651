// A synchronous IPC_Command round trip against the least a round trip between two threads can
// cost here: a mutex and condition-variable ping-pong. Prints the ratio of the two.
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "bench_support.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/ipc.h"

namespace {

// Answers every command until IPC_QUIT.
void echo_process() {
    // Runs as the task that L_IPC_Launch starts below. Without its IPCData it has no port to serve
    // and ends at once.
    IPCData* ipc = L_IPC_ProcStartup(nullptr, nullptr);
    if (!ipc) return;
    ULONG signal = 1u << ipc->command_port->mp_SigBit;
    for (;;) {
        // A signal bit does not count: several messages that arrive before Wait returns set it
        // once. The inner loop therefore empties the port before the task waits again.
        Wait(signal);
        while (IPCMessage* msg = (IPCMessage*)GetMsg(ipc->command_port)) {
            // Read before the reply, because after L_IPC_Reply the message belongs to the sender
            // again.
            bool quit = msg->command == IPC_QUIT;
            // Taken before the reply, so that the woken sender does not run between the reply and
            // L_IPC_Free. No Permit follows, as the function returns and the task ends.
            if (quit) Forbid();
            L_IPC_Reply(msg);
            if (quit) {
                L_IPC_Free(ipc);
                return;
            }
        }
    }
}

void BM_IpcCommandRoundTrip(benchmark::State& state) {
    host_platform_start();
    IPCData* echo = nullptr;
    if (!L_IPC_Launch(nullptr, &echo, (char*)"echo", (FUNCPTR)echo_process, 4096, 0, nullptr)) {
        state.SkipWithError("launch failed");
        return;
    }
    // One reply port serves all iterations, so making a port is not part of the measured trip. It
    // is gone by the time IPC_QUIT is sent, which is why that command uses IPC_REPLY_TEMP.
    MsgPort* reply = CreateMsgPort();
    for (auto _ : state) benchmark::DoNotOptimize(L_IPC_Command(echo, 1, 0, nullptr, nullptr, reply));
    DeleteMsgPort(reply);
    L_IPC_Command(echo, IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP);
    host_wait_tasks(0, 5000);
}
// Half of the work happens in another task, so wall-clock time is what counts. It also adds
// "/real_time" to the name main looks up.
BENCHMARK(BM_IpcCommandRoundTrip)->UseRealTime();

void BM_CondVarPingPong(benchmark::State& state) {
    std::mutex m;
    std::condition_variable to_partner, to_main;
    int turn = 0;  // 1 ping sent, 2 pong sent, -1 stop
    std::thread partner([&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // The predicate is tested before sleeping, so a ping sent before this thread first
            // reaches the wait is not lost.
            to_partner.wait(lock, [&] { return turn == 1 || turn == -1; });
            if (turn == -1) return;
            turn = 2;
            // Unlocked before the notify, so that the woken main thread does not run straight into
            // a held mutex.
            lock.unlock();
            to_main.notify_one();
            lock.lock();
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(m);
            turn = 1;
        }
        to_partner.notify_one();
        std::unique_lock<std::mutex> lock(m);
        to_main.wait(lock, [&] { return turn == 2; });
    }
    {
        std::lock_guard<std::mutex> lock(m);
        // After the last iteration turn is 2 and the partner is waiting; -1 makes it return. The
        // join must come before the mutex and the condition variables go out of scope.
        turn = -1;
    }
    to_partner.notify_one();
    partner.join();
}
BENCHMARK(BM_CondVarPingPong)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ipc = reporter.seconds("BM_IpcCommandRoundTrip/real_time");
    double cv = reporter.seconds("BM_CondVarPingPong/real_time");
    // Both times must be positive, which also rules out a division by zero. For example, 6 us
    // against 4 us prints 1.50.
    if (ipc > 0 && cv > 0) std::printf("IPC_Command round trip / condition-variable ping-pong: %.2f\n", ipc / cv);
    benchmark::Shutdown();
    return 0;
}
