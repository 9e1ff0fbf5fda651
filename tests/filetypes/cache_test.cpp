// The file-type result cache: results outlive changes until cleared, paths are shared without
// regard to case, the oldest path goes first, and nothing is kept while the cache is off.
#include <atomic>
#include <cctype>
#include <cstring>
#include <thread>
#include <vector>

#include "filetypes/ftcache.h"
#include "filetypes/ftcache_index.h"
#include "filetypes_fixture.h"

using Cache = Filetypes;

namespace {

// A handle that stands only for a cache key.
MatchHandle* key_handle(const char* fullname) {
    auto* handle = new MatchHandle{};
    strncpy(handle->fullname, fullname, sizeof(handle->fullname) - 1);
    return handle;
}

}  // namespace

TEST_F(Cache, ResultsOutliveChangesUntilCleared) {
    cache_on();
    put("f", "AB");
    make_dir("d");
    TypeRecord type(op(FTOP_MATCH, "AB"));
    TypeRecord dir(op(FTOP_DIRECTORY));
    EXPECT_EQ(match("f", type.code, &type.record), 1);
    EXPECT_EQ(match("d", dir.code, &dir.record), 1);
    put("f", "ZZ");
    EXPECT_EQ(match("f", type.code, &type.record), 1) << "the cached answer";
    EXPECT_EQ(match("F", type.code, &type.record), 1) << "one record for any spelling";
    EXPECT_EQ(data()->ft_cache_count, 2u);
    L_ClearFiletypeCache();
    EXPECT_EQ(data()->ft_cache_count, 0u);
    EXPECT_EQ(match("f", type.code, &type.record), 0);
    EXPECT_EQ(match("d", dir.code, &dir.record), 1);
}

TEST_F(Cache, OffStoresNothingAndClearStillEmpties) {
    put("f", "AB");
    TypeRecord type(op(FTOP_MATCH, "AB"));
    EXPECT_EQ(match("f", type.code, &type.record), 1);
    put("f", "ZZ");
    EXPECT_EQ(match("f", type.code, &type.record), 0);
    EXPECT_EQ(data()->ft_cache_count, 0u);

    // Results kept before the cache was switched off do not come back after a clear.
    cache_on();
    put("f", "AB");
    EXPECT_EQ(match("f", type.code, &type.record), 1);
    data()->flags &= ~ULONG(LIBDF_FT_CACHE);
    L_ClearFiletypeCache();
    cache_on();
    put("f", "ZZ");
    EXPECT_EQ(match("f", type.code, &type.record), 0);
}

TEST_F(Cache, KeysEntriesAndEviction) {
    cache_on(10);
    Cfg_Filetype a{}, b{};
    MatchHandle* first = key_handle("Work:dir/File");
    MatchHandle* other_case = key_handle("WORK:DIR/file");
    EXPECT_EQ(FindFiletypeCache(first, &a, data()), FTCACHE_NONE);
    AddFiletypeCache(first, &a, TRUE, data());
    AddFiletypeCache(first, &b, FALSE, data());
    EXPECT_EQ(FindFiletypeCache(other_case, &a, data()), ULONG(TRUE));
    EXPECT_EQ(FindFiletypeCache(other_case, &b, data()), ULONG(FALSE));
    AddFiletypeCache(other_case, &a, FALSE, data());
    EXPECT_EQ(FindFiletypeCache(first, &a, data()), ULONG(FALSE)) << "an entry is overwritten";
    EXPECT_EQ(data()->ft_cache_count, 1u);

    // Ten more paths: the first goes, though it was just looked up.
    std::vector<MatchHandle*> more;
    for (int i = 0; i < 10; i++) {
        more.push_back(key_handle(("Work:" + std::to_string(i)).c_str()));
        EXPECT_NE(FindFiletypeCache(first, &b, data()), FTCACHE_NONE);
        AddFiletypeCache(more.back(), &a, TRUE, data());
    }
    EXPECT_EQ(data()->ft_cache_count, 10u);
    EXPECT_EQ(FindFiletypeCache(first, &a, data()), FTCACHE_NONE);
    EXPECT_EQ(FindFiletypeCache(first, &b, data()), FTCACHE_NONE);
    EXPECT_EQ(FindFiletypeCache(more[0], &a, data()), ULONG(TRUE));

    // A maximum below ten (the flag set without the switch) still keeps the record just added.
    L_ClearFiletypeCache();
    data()->ft_cache_max = 0;
    AddFiletypeCache(first, &a, TRUE, data());
    EXPECT_EQ(FindFiletypeCache(first, &a, data()), ULONG(TRUE));

    // An object without a key (its path did not fit) is never cached.
    MatchHandle* keyless = key_handle("");
    AddFiletypeCache(keyless, &a, TRUE, data());
    EXPECT_EQ(FindFiletypeCache(keyless, &a, data()), FTCACHE_NONE);
    for (MatchHandle* h : more) delete h;
    delete first;
    delete other_case;
    delete keyless;
}

TEST_F(Cache, ParallelMatchesShareTheCache) {
    cache_on(10);
    for (int i = 0; i < 12; i++) put("p" + std::to_string(i), "AB");
    TypeRecord type(op(FTOP_MATCH, "AB"));
    std::vector<std::thread> workers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; t++)
        workers.emplace_back([&] {
            for (int round = 0; round < 20; round++)
                for (int i = 0; i < 12; i++)
                    if (match("p" + std::to_string(i), type.code, &type.record) != 1) wrong++;
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(data()->ft_cache_count, 10u);
}

namespace {

// Whether the cache finds, for every name asked, the record a search of its list finds.
::testing::AssertionResult index_agrees_with_list(LibData* data, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* by_list = (FileTypeCache*)L_FindNameI(&data->filetype_cache.list, (char*)name.c_str());
        if (cache_index_find(data, name.c_str()) != by_list) return ::testing::AssertionFailure() << name;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(Cache, IndexKeepsStepWithTheList) {
    cache_on(150);
    Cfg_Filetype type{};
    std::vector<std::string> names;
    for (int i = 0; i < 400; i++) names.push_back("Work:dir" + std::to_string(i % 7) + "/File" + std::to_string(i));
    std::vector<std::string> asked = names;
    for (const std::string& n : names) {  // other spellings of each, and names never added
        std::string upper = n;
        for (char& c : upper) c = char(toupper(UBYTE(c)));
        asked.push_back(upper);
        asked.push_back(n + "x");
    }
    auto add = [&](const std::string& name) {
        MatchHandle* h = key_handle(name.c_str());
        AddFiletypeCache(h, &type, TRUE, data());
        delete h;
    };

    // Growing past its first size, then evicting the oldest on every add.
    for (size_t i = 0; i < names.size(); i++) {
        add(i % 3 ? names[i] : asked[names.size() + 2 * i]);  // every third in upper case
        if (i % 50 == 0) {
            EXPECT_TRUE(index_agrees_with_list(data(), asked)) << "after " << i;
        }
    }
    EXPECT_EQ(data()->ft_cache_count, 150u);
    EXPECT_TRUE(index_agrees_with_list(data(), asked));

    // One record freed from the middle of runs.
    for (int i = 0; i < 40; i++) {
        L_GetSemaphore(&data()->filetype_cache.lock, SEMF_EXCLUSIVE, nullptr);
        auto* path = (FileTypeCache*)data()->filetype_cache.list.lh_Head;
        for (int step = 0; step < i % 9 && path->ftc_Node.ln_Succ->ln_Succ; step++) path = (FileTypeCache*)path->ftc_Node.ln_Succ;
        FreeFiletypeCache(data(), path);
        L_FreeSemaphore(&data()->filetype_cache.lock);
    }
    EXPECT_EQ(data()->ft_cache_count, 110u);
    EXPECT_TRUE(index_agrees_with_list(data(), asked));

    // A name that a tab continues answers for the name before the tab, as the list does.
    add("Work:tabbed\tmore");
    EXPECT_TRUE(index_agrees_with_list(data(), {"Work:tabbed", "work:TABBED", "Work:tabbed\tmore", "Work:tab"}));
    EXPECT_NE(cache_index_find(data(), "work:tabbed"), nullptr);

    // An index that cannot grow is dropped, lookups still answer, and a later add builds it again.
    L_ClearFiletypeCache();
    EXPECT_TRUE(index_agrees_with_list(data(), asked));
    for (int i = 0; i < 32; i++) add(names[i]);  // the first table's room
    host_fail_allocations(1000, 1);                  // the next record is made, then nothing
    add(names[32]);
    host_reset_allocation_failures();
    EXPECT_EQ(data()->ft_cache_index, nullptr);
    EXPECT_TRUE(index_agrees_with_list(data(), asked));
    add(names[33]);
    EXPECT_NE(data()->ft_cache_index, nullptr);
    EXPECT_TRUE(index_agrees_with_list(data(), asked));
    MatchHandle* h = key_handle(names[5].c_str());
    EXPECT_EQ(FindFiletypeCache(h, &type, data()), ULONG(TRUE));
    delete h;
}
