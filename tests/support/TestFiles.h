// Files for tests: the shipped examples, and a scratch folder per test that
// is removed when the test ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::test {

// Time bounds in tests stretch by this much in the sanitizer build.
inline constexpr double kTimeScale = OSTREL_TIME_SCALE;

// Whether the parser is the one built from third_party/xerces-c, with our
// changes; a test of such a change skips itself against the system's.
inline constexpr bool kOwnParser = OSTREL_OWN_PARSER;
#define OSTREL_NEEDS_OWN_PARSER()                                                                  \
    do {                                                                                           \
        if (!::ostrel::test::kOwnParser) GTEST_SKIP() << "needs the parser built from its source"; \
    } while (false)

std::filesystem::path ExamplesDir();
std::string Example(std::string_view name);

// A valid schema of `types` named complex types besides its element 'r':
// one whose load takes long in any build, for the parser reads and checks
// every type (about a second for 10,000 in a release build).
std::string SlowLoadingSchema(int types);

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `content` to `name` inside the folder and gives its full path.
    std::string Write(std::string_view name, std::string_view content) const;
    std::string PathOf(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Makes `folder` the current folder until the end of the scope.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path before_;
};

// Sets an environment variable until the end of the scope, then puts back
// what it was (or unsets it).
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value);
    ~EnvironmentSetting();
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

}  // namespace ostrel::test
