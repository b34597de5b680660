// The fetch cache: entries named by the hash of their URL inside the cache
// folder whatever the URL holds, listed with what they are, and written so
// that a reader never sees half a file while others write the same URL.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "FetchCache.h"
#include "Sha256.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FetchCacheTest, AKeptDocumentIsFoundUnderTheHashOfItsUrlInsideTheFolder) {
    ScratchDir dir;
    const FetchCache cache((dir.path() / "cache").string());
    const std::string url = "http://example.org/../../../etc/passwd";
    std::string failure;
    const auto kept = cache.Keep(url, "<schema/>", failure);
    ASSERT_TRUE(kept) << failure;
    EXPECT_EQ(fs::path(kept->path).parent_path(), dir.path() / "cache");
    EXPECT_EQ(fs::path(kept->path).filename(), Sha256Hex(url) + ".xsd");
    const auto found = cache.Find(url);
    ASSERT_TRUE(found);
    EXPECT_EQ(Contents(found->path), "<schema/>");
    EXPECT_FALSE(cache.Find("http://example.org/other.xsd"));
}

TEST(FetchCacheTest, TheListNamesEachEntrysUrlTimeSizeAndPath) {
    ScratchDir dir;
    const FetchCache cache(dir.path().string());
    std::string failure;
    ASSERT_TRUE(cache.Keep("http://b.example/two.xsd", "22", failure));
    ASSERT_TRUE(cache.Keep("http://a.example/one.xsd", "1", failure));
    dir.Write("stray.meta", "not an entry");
    const std::vector<FetchedCopy> list = ListFetchedCopies(dir.path().string());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].url, "http://a.example/one.xsd");
    EXPECT_EQ(list[0].size, 1u);
    EXPECT_EQ(list[1].size, 2u);
    EXPECT_EQ(list[1].path, cache.Find("http://b.example/two.xsd")->path);
    EXPECT_THAT(UtcText(list[0].fetched), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z"));
    EXPECT_TRUE(ListFetchedCopies((dir.path() / "none").string()).empty());
}

// Two writers replace one URL's copy over and over with bodies of one
// letter each, while a reader checks every copy it finds.
TEST(FetchCacheTest, ConcurrentWritersOfOneUrlLeaveOnlyWholeCopies) {
    ScratchDir dir;
    const FetchCache cache(dir.path().string());
    const std::string url = "http://example.org/shared.xsd";
    constexpr std::size_t kSize = 256 * 1024;
    std::atomic<bool> writing{true};
    std::atomic<int> halfSeen{0};
    std::thread reader([&] {
        while (writing) {
            const auto found = cache.Find(url);
            if (!found) continue;
            const std::string body = Contents(found->path);
            if (body.size() != kSize || body.find_first_not_of(body[0]) != std::string::npos) ++halfSeen;
        }
    });
    std::vector<std::thread> writers;
    for (const char letter : {'a', 'b'})
        writers.emplace_back([&, letter] {
            std::string failure;
            for (int i = 0; i < 50; ++i) cache.Keep(url, std::string(kSize, letter), failure);
        });
    for (std::thread& writer : writers) writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(halfSeen, 0);
    // Only the entry's two files remain: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace ostrel::test
