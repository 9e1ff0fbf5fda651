// The file-type result cache: results outlive changes until cleared, paths are shared without
// regard to case, the oldest path goes first, and nothing is kept while the cache is off.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "filetypes/ftcache.h"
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
