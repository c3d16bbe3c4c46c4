// AES256.DLL: AES-256-GCM through the system's CNG (bcrypt), keyed by PBKDF2-HMAC-SHA256.
#include "cipher/aes256.h"

#include <bcrypt.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kHeader[] = {'P', 'H', 1};
constexpr ULONG kHeaderSize = sizeof kHeader;
constexpr ULONG kNonceSize = 12;
constexpr ULONG kTagSize = 16;
constexpr ULONG kKeySize = 32;
constexpr ULONG kOverhead = kHeaderSize + kNonceSize + kTagSize;
// The key text is a setting compiled into its callers; the count only has to make a derivation
// cost something while staying cheap enough for one derivation per run and key.
constexpr ULONGLONG kIterations = 20000;
constexpr char kDomain[] = "plomak history file key, version 1";
// A handful of key texts is all a process uses; more are derived again when they come back.
constexpr size_t kMaxCachedKeys = 8;

bool Succeeded(NTSTATUS status) { return status >= 0; }

struct CachedKey {
    std::string keyText;
    BCRYPT_KEY_HANDLE key;
};

// Everything below is touched only with the lock held exclusively: a CNG key handle carries no
// promise for calls made on it from two threads at once.
SRWLOCK cacheLock = SRWLOCK_INIT;
BCRYPT_ALG_HANDLE aesProvider = nullptr;
BCRYPT_ALG_HANDLE hmacProvider = nullptr;
std::vector<CachedKey>* cache = nullptr;

class ExclusiveLock {
public:
    ExclusiveLock() { AcquireSRWLockExclusive(&cacheLock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&cacheLock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
};

// Frees an argument the caller handed over, whatever way the call ends.
class OwnedArgument {
public:
    explicit OwnedArgument(BSTR text) : text_(text) {}
    ~OwnedArgument() { SysFreeString(text_); }
    OwnedArgument(const OwnedArgument&) = delete;
    OwnedArgument& operator=(const OwnedArgument&) = delete;
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(text_); }
    ULONG size() const { return text_ ? SysStringByteLen(text_) : 0; }

private:
    BSTR text_;
};

bool OpenProviders() {
    if (!aesProvider) {
        BCRYPT_ALG_HANDLE aes = nullptr;
        if (!Succeeded(BCryptOpenAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
            return false;
        }
        auto* mode = const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM);
        if (!Succeeded(BCryptSetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode),
                                         static_cast<ULONG>((wcslen(mode) + 1) * sizeof(wchar_t)), 0))) {
            BCryptCloseAlgorithmProvider(aes, 0);
            return false;
        }
        aesProvider = aes;
    }
    if (!hmacProvider) {
        if (!Succeeded(BCryptOpenAlgorithmProvider(&hmacProvider, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                   BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
            hmacProvider = nullptr;
            return false;
        }
    }
    return true;
}

// The key object for a key text, derived on first use. Lock held.
BCRYPT_KEY_HANDLE KeyFor(const unsigned char* keyText, ULONG keySize) {
    if (!OpenProviders()) {
        return nullptr;
    }
    if (!cache) {
        cache = new std::vector<CachedKey>;
    }
    const std::string text(reinterpret_cast<const char*>(keyText), keySize);
    for (const CachedKey& entry : *cache) {
        if (entry.keyText == text) {
            return entry.key;
        }
    }
    // HMAC pads a short key with zero bytes, so "k" and "k\0" would derive the same key; the salt
    // carries the key text's length to keep them apart.
    unsigned char salt[sizeof kDomain - 1 + 4];
    std::memcpy(salt, kDomain, sizeof kDomain - 1);
    for (int i = 0; i < 4; ++i) {
        salt[sizeof kDomain - 1 + i] = static_cast<unsigned char>(keySize >> (8 * i));
    }
    unsigned char derived[kKeySize];
    // CNG wants a buffer even for an empty password.
    unsigned char noPassword = 0;
    PUCHAR password = keySize ? const_cast<PUCHAR>(keyText) : &noPassword;
    const NTSTATUS derivation = BCryptDeriveKeyPBKDF2(hmacProvider, password, keySize, salt, sizeof salt,
                                                      kIterations, derived, kKeySize, 0);
    BCRYPT_KEY_HANDLE key = nullptr;
    if (Succeeded(derivation) &&
        !Succeeded(BCryptGenerateSymmetricKey(aesProvider, &key, nullptr, 0, derived, kKeySize, 0))) {
        key = nullptr;
    }
    SecureZeroMemory(derived, sizeof derived);
    if (!key) {
        return nullptr;
    }
    if (cache->size() >= kMaxCachedKeys) {
        BCryptDestroyKey(cache->front().key);
        cache->erase(cache->begin());
    }
    cache->push_back({text, key});
    return key;
}

void InitModeInfo(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info, unsigned char* nonce, unsigned char* tag) {
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = nonce;
    info.cbNonce = kNonceSize;
    info.pbAuthData = const_cast<PUCHAR>(kHeader);
    info.cbAuthData = kHeaderSize;
    info.pbTag = tag;
    info.cbTag = kTagSize;
}

BSTR EncryptBytes(const OwnedArgument& data, const OwnedArgument& keyText) {
    const ULONG size = data.size();
    if (size > 0x7FFFFFFF - kOverhead) {
        return nullptr;
    }
    BSTR out = SysAllocStringByteLen(nullptr, size + kOverhead);
    if (!out) {
        return nullptr;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::memcpy(bytes, kHeader, kHeaderSize);
    unsigned char* nonce = bytes + kHeaderSize;
    unsigned char* body = nonce + kNonceSize;
    unsigned char* tag = body + size;
    bool done = false;
    {
        ExclusiveLock lock;
        BCRYPT_KEY_HANDLE key = KeyFor(keyText.bytes(), keyText.size());
        if (key && Succeeded(BCryptGenRandom(nullptr, nonce, kNonceSize, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
            InitModeInfo(info, nonce, tag);
            unsigned char nothing = 0;
            PUCHAR input = size ? const_cast<PUCHAR>(data.bytes()) : &nothing;
            ULONG written = 0;
            done = Succeeded(BCryptEncrypt(key, input, size, &info, nullptr, 0, size ? body : &nothing, size,
                                           &written, 0)) &&
                   written == size;
        }
    }
    if (!done) {
        SysFreeString(out);
        return nullptr;
    }
    return out;
}

BSTR DecryptBytes(const OwnedArgument& data, const OwnedArgument& keyText) {
    const ULONG size = data.size();
    if (size <= kOverhead || std::memcmp(data.bytes(), kHeader, kHeaderSize) != 0) {
        // Shorter than the overhead is no output of ours; exactly the overhead is an empty record.
        return nullptr;
    }
    const ULONG bodySize = size - kOverhead;
    // Decrypt works on copies: CNG takes the nonce and tag through non-const pointers.
    unsigned char nonce[kNonceSize];
    unsigned char tag[kTagSize];
    std::memcpy(nonce, data.bytes() + kHeaderSize, kNonceSize);
    std::memcpy(tag, data.bytes() + size - kTagSize, kTagSize);
    BSTR out = SysAllocStringByteLen(nullptr, bodySize);
    if (!out) {
        return nullptr;
    }
    bool done = false;
    {
        ExclusiveLock lock;
        BCRYPT_KEY_HANDLE key = KeyFor(keyText.bytes(), keyText.size());
        if (key) {
            BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
            InitModeInfo(info, nonce, tag);
            ULONG written = 0;
            done = Succeeded(BCryptDecrypt(key, const_cast<PUCHAR>(data.bytes() + kHeaderSize + kNonceSize),
                                           bodySize, &info, nullptr, 0, reinterpret_cast<PUCHAR>(out), bodySize,
                                           &written, 0)) &&
                   written == bodySize;
        }
    }
    if (!done) {
        // A failed tag check may still have written plaintext: none of it leaves.
        SecureZeroMemory(out, bodySize);
        SysFreeString(out);
        return nullptr;
    }
    return out;
}

void ReleaseAll() {
    ExclusiveLock lock;
    if (cache) {
        for (const CachedKey& entry : *cache) {
            BCryptDestroyKey(entry.key);
        }
        delete cache;
        cache = nullptr;
    }
    if (aesProvider) {
        BCryptCloseAlgorithmProvider(aesProvider, 0);
        aesProvider = nullptr;
    }
    if (hmacProvider) {
        BCryptCloseAlgorithmProvider(hmacProvider, 0);
        hmacProvider = nullptr;
    }
}

// Takes both arguments over and keeps every exception inside the library.
BSTR OwningCall(BSTR (*work)(const OwnedArgument&, const OwnedArgument&), BSTR data, BSTR key) {
    OwnedArgument ownedData(data);
    OwnedArgument ownedKey(key);
    try {
        return work(ownedData, ownedKey);
    } catch (...) {
        // The library links nothing of the program's: its one line for a debug viewer is its own.
        OutputDebugStringA("plomak: an exception was stopped in AES256.DLL: the call answers no text\n");
        return nullptr;
    }
}

}  // namespace

extern "C" BSTR __stdcall Encrypt(BSTR data, BSTR key) { return OwningCall(EncryptBytes, data, key); }

extern "C" BSTR __stdcall Decrypt(BSTR data, BSTR key) { return OwningCall(DecryptBytes, data, key); }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // At process exit (reserved non-null) the system takes everything back; only an unload by
    // FreeLibrary releases the cache.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        ReleaseAll();
    }
    return TRUE;
}
