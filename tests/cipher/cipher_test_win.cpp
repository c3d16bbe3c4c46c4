// AES256.DLL through its exports, loaded the way the program loads it.
#include "cipher/aes256.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Three header bytes, a 12-byte nonce and a 16-byte tag surround the data, which is not padded: a
// one-byte record becomes 32 bytes.
constexpr size_t kOverhead = 3 + 12 + 16;

// The library is loaded once for the suite and its two exports are shared by the tests. The
// helpers turn byte strings into BSTR arguments and take back ownership of the results, so a test
// handles only std::string.
class Cipher : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string folder = path;
        // Cutting after the last backslash keeps it, so the DLL name can follow directly and the
        // copy beside the test program is the one loaded.
        folder.resize(folder.find_last_of('\\') + 1);
        library = LoadLibraryA((folder + "AES256.DLL").c_str());
        ASSERT_NE(library, nullptr);
        // The step through void* keeps the compiler from warning about a cast between unlike
        // function types.
        encrypt = reinterpret_cast<CipherExport>(reinterpret_cast<void*>(GetProcAddress(library, "Encrypt")));
        decrypt = reinterpret_cast<CipherExport>(reinterpret_cast<void*>(GetProcAddress(library, "Decrypt")));
    }

    // The arguments go over to the library, which frees them.
    static BSTR Bytes(const std::string& text) {
        // A BSTR carries its length in bytes, so zero bytes and odd lengths survive. Empty text is
        // passed as null, the usual BSTR form of an empty string.
        return text.empty() ? nullptr : SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    }
    static std::string Take(BSTR result) {
        if (!result) {
            return {};
        }
        // The length must be read in bytes: SysStringLen would count two-byte units and lose half
        // the data.
        std::string bytes(reinterpret_cast<const char*>(result), SysStringByteLen(result));
        SysFreeString(result);
        return bytes;
    }
    static std::string Encrypt(const std::string& data, const std::string& key) {
        return Take(encrypt(Bytes(data), Bytes(key)));
    }
    // Null results are told apart from empty byte strings: the empty result is null.
    static bool DecryptIsNull(const std::string& data, const std::string& key) {
        // Going through Decrypt would hide the difference, since Take turns null and a zero-length
        // BSTR into the same empty string. SysFreeString accepts null, so the result needs no test
        // before it is freed.
        BSTR result = decrypt(Bytes(data), Bytes(key));
        const bool isNull = result == nullptr;
        SysFreeString(result);
        return isNull;
    }
    static std::string Decrypt(const std::string& data, const std::string& key) {
        return Take(decrypt(Bytes(data), Bytes(key)));
    }

    static inline HMODULE library = nullptr;
    static inline CipherExport encrypt = nullptr;
    static inline CipherExport decrypt = nullptr;
};

// The generator is taken by reference so that each call continues its sequence; a copy would give
// the same bytes again.
std::string Random(size_t count, std::mt19937& random) {
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

const char kKey[] = "Test5key7of22letters00";

// A 32-bit stdcall function with two pointer arguments is normally decorated with "@8", for its 8
// bytes of arguments. Lookups by the plain name work only if the DLL exports that name.
TEST_F(Cipher, ExportsUndecoratedNamesOnly) {
    ASSERT_NE(encrypt, nullptr);
    ASSERT_NE(decrypt, nullptr);
    EXPECT_EQ(GetProcAddress(library, "Encrypt@8"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_Encrypt@8"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "Decrypt@8"), nullptr);
}

TEST_F(Cipher, RoundTripOfAnyBytesUnderAnyKey) {
    std::mt19937 random(1);
    std::string everyByte;
    for (int c = 0; c < 256; ++c) {
        everyByte += static_cast<char>(c);
    }
    // Lengths 15, 16 and 17 lie around the 16-byte AES block, where padding or a partial block
    // would show. everyByte includes the zero byte, which would cut short any handling as a C
    // string.
    const std::string records[] = {"D:\\Films\\|cat\ndog", "x", std::string(15, 'a'), std::string(16, 'a'),
                                   std::string(17, 'a'), everyByte, Random(1000, random),
                                   Random(300 * 1024, random)};
    const std::string keys[] = {kKey, "k", std::string(200, 'K'), everyByte, ""};
    for (const std::string& key : keys) {
        for (const std::string& record : records) {
            SCOPED_TRACE("key of " + std::to_string(key.size()) + ", record of " + std::to_string(record.size()));
            const std::string ciphertext = Encrypt(record, key);
            // The size must hold before the header is examined, hence the fatal check.
            ASSERT_EQ(ciphertext.size(), record.size() + kOverhead);
            EXPECT_EQ(ciphertext.substr(0, 3), std::string("PH\x01", 3));
            EXPECT_EQ(Decrypt(ciphertext, key), record);
        }
    }
}

TEST_F(Cipher, EveryEncryptionHasItsOwnNonce) {
    const std::string a = Encrypt("D:\\Films\\|cat", kKey);
    const std::string b = Encrypt("D:\\Films\\|cat", kKey);
    ASSERT_EQ(a.size(), b.size());
    // The nonce occupies bytes 3 to 14. With record and key equal, it is what makes everything
    // from byte 15 on differ as well.
    EXPECT_NE(a.substr(3, 12), b.substr(3, 12));
    EXPECT_NE(a.substr(15), b.substr(15));
}

// Each case changes one part of a good output, so a refusal can be traced to that part: byte 2 is
// the version, byte 5 lies within the nonce and the last byte belongs to the tag.
TEST_F(Cipher, OnlyOwnOutputUnderTheSameKeyDecrypts) {
    const std::string record = "D:\\Films\\|cat\ndog";
    const std::string good = Encrypt(record, kKey);
    std::string version = good;
    version[2] = 2;
    std::string nonce = good;
    nonce[5] ^= 1;
    std::string tag = good;
    tag.back() ^= (char)0x80;
    // The last case means that an empty record cannot be told from a failure after decryption,
    // whatever Encrypt returns for it.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 3)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte more", good + '\0'},
        {"another version", version},
        {"another nonce", nonce},
        {"another tag", tag},
        {"the empty record", Encrypt("", kKey)},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DecryptIsNull(data, kKey));
    }
    // These differ in the last character, in case, in length and by one appended zero byte. The
    // zero byte shows that the key is taken at its full length, not up to a terminator.
    const std::string otherKeys[] = {"Test5key7of22letters01", "test5key7of22letters00", "Test5key7of22letters0",
                                     kKey + std::string("\0", 1), ""};
    for (const std::string& key : otherKeys) {
        // PrintToString escapes the zero byte, which would otherwise be lost in the trace.
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(DecryptIsNull(good, key));
    }
    // The untouched output must still decrypt, or the refusals above would prove nothing.
    EXPECT_EQ(Decrypt(good, kKey), record);
}

// Damaged copies of real output and bytes of no origin: every one gives the empty result.
TEST_F(Cipher, TenThousandDamagedInputsGiveTheEmptyResult) {
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(20240607);
    const std::string record = "D:\\Films\\|red\ngreen\nblue";
    const std::string good = Encrypt(record, kKey);
    ASSERT_EQ(Decrypt(good, kKey), record);
    const int kInputs = 12000;
    int nonEmpty = 0;
    for (int i = 0; i < kInputs; ++i) {
        std::string damaged = good;
        // The six kinds take turns, 2000 inputs each.
        switch (i % 6) {
        case 0: {  // one bit anywhere
            const size_t at = random() % damaged.size();
            // The mask has exactly one bit set, so the byte always changes.
            damaged[at] ^= static_cast<char>(1u << (random() % 8));
            break;
        }
        case 1:  // cut anywhere
            // The remainder is below the current size, so at least one byte goes; a cut to zero
            // passes a null argument.
            damaged.resize(random() % damaged.size());
            break;
        case 2:  // grown by some bytes
            damaged += Random(1 + random() % 40, random);
            break;
        case 3: {  // a run of bytes overwritten
            const size_t at = random() % damaged.size();
            // The run stays inside the data: in the 55-byte output, a start at 50 leaves a count
            // of 1 to 5.
            const size_t count = 1 + random() % (damaged.size() - at);
            damaged.replace(at, count, Random(count, random));
            // Random bytes can equal those they replace, about once in 256 for a single byte. Such
            // an input is still good output and would rightly decrypt, so it is left out.
            if (damaged == good) {
                continue;
            }
            break;
        }
        case 4:  // random bytes of any length, some behind a good header
            damaged = Random(random() % 200, random);
            // About half get the real header, so that they are not refused for their first three
            // bytes alone.
            if (random() % 2 && damaged.size() >= 3) {
                damaged.replace(0, 3, good.substr(0, 3));
            }
            break;
        case 5:  // a good output of another key (a few keys: each costs one key derivation)
            // Here i is 5, 11, 17 and so on, so the suffix alternates between 1 and 3.
            damaged = Encrypt(record, kKey + std::to_string(i % 4));
            break;
        }
        if (!DecryptIsNull(damaged, kKey)) {
            ++nonEmpty;
        }
    }
    EXPECT_EQ(nonEmpty, 0);
    // Still working after all that.
    EXPECT_EQ(Decrypt(good, kKey), record);
}

}  // namespace
