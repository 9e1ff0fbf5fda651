// Allocation accounts: the exec memory that one piece of code allocated and has not given back,
// apart from what everything else running at the time does. An account is the calling thread's
// until it is closed, and tasks that thread starts meanwhile count in it for their whole life.
// Accounts are kept for the whole run (a task started in one may outlive its close); they are a
// few words each.
#include <deque>
#include <mutex>
#include <unordered_map>

#include "exec_private.h"

struct HostAllocationAccount {
    std::atomic<long> blocks{0};
    std::atomic<long long> bytes{0};
    HostAllocationAccount* outer = nullptr;  // the account of the thread before this one opened
};

namespace {

thread_local HostAllocationAccount* t_account = nullptr;
std::mutex g_accountsLock;
std::deque<HostAllocationAccount>* const g_accounts = new std::deque<HostAllocationAccount>;

// The blocks allocated under an account, by address: a block counts in the account it was
// allocated in, whoever frees it. Empty (and never looked at) unless accounts are used.
struct Owned {
    HostAllocationAccount* account;
    size_t bytes;
    const void* pool;
};
std::mutex g_ownedLock;
std::unordered_map<uintptr_t, Owned>* const g_owned = new std::unordered_map<uintptr_t, Owned>;
std::atomic<size_t> g_ownedCount{0};

void change(HostAllocationAccount* account, size_t bytes, long blocks) {
    account->bytes.fetch_add(blocks > 0 ? (long long)bytes : -(long long)bytes, std::memory_order_relaxed);
    account->blocks.fetch_add(blocks, std::memory_order_relaxed);
}

}  // namespace

namespace exec_private {

HostAllocationAccount* currentAccount() { return t_account; }
void joinAccount(HostAllocationAccount* account) { t_account = account; }

void accountAllocated(const void* block, size_t bytes, const void* pool) {
    HostAllocationAccount* account = t_account;
    if (!account) return;
    change(account, bytes, 1);
    std::lock_guard<std::mutex> lock(g_ownedLock);
    (*g_owned)[reinterpret_cast<uintptr_t>(block)] = Owned{account, bytes, pool};
    g_ownedCount.store(g_owned->size(), std::memory_order_release);
}

void accountFreed(const void* block) {
    if (g_ownedCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> lock(g_ownedLock);
    auto it = g_owned->find(reinterpret_cast<uintptr_t>(block));
    if (it == g_owned->end()) return;
    change(it->second.account, it->second.bytes, -1);
    g_owned->erase(it);
    g_ownedCount.store(g_owned->size(), std::memory_order_release);
}

void accountPoolDeleted(const void* pool) {
    if (g_ownedCount.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> lock(g_ownedLock);
    for (auto it = g_owned->begin(); it != g_owned->end();) {
        if (it->second.pool == pool) {
            change(it->second.account, it->second.bytes, -1);
            it = g_owned->erase(it);
        } else {
            ++it;
        }
    }
    g_ownedCount.store(g_owned->size(), std::memory_order_release);
}

}  // namespace exec_private

HostAllocationAccount* host_account_open() {
    HostAllocationAccount* account;
    {
        std::lock_guard<std::mutex> lock(g_accountsLock);
        account = &g_accounts->emplace_back();
    }
    account->outer = t_account;
    t_account = account;
    return account;
}

void host_account_close(HostAllocationAccount* account) {
    if (account && t_account == account) t_account = account->outer;
}

long host_account_blocks(const HostAllocationAccount* account) {
    return account ? account->blocks.load(std::memory_order_relaxed) : 0;
}

long long host_account_bytes(const HostAllocationAccount* account) {
    return account ? account->bytes.load(std::memory_order_relaxed) : 0;
}
