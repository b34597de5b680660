// The cache's file names: SHA-256 as published test vectors give it,
// including inputs whose padding spills into a second block.
#include <string>

#include <gtest/gtest.h>

#include "Sha256.h"

namespace ostrel::test {
namespace {

struct Vector {
    std::string input;
    const char* hex;
};

TEST(Sha256Test, KnownVectors) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& vector : vectors)
        EXPECT_EQ(Sha256Hex(vector.input), vector.hex) << "input of " << vector.input.size() << " bytes";
}

}  // namespace
}  // namespace ostrel::test
