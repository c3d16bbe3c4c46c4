#include "history/cipher_import_win.h"

#include "base/handle_win.h"
#include "cipher/aes256.h"
#include "base/system_win.h"

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <string>

namespace {

struct CipherLibrary {
    UniqueModule module;
    CipherExport encrypt = nullptr;
    CipherExport decrypt = nullptr;
};

const CipherLibrary& Library() {
    static const CipherLibrary library = [] {
        CipherLibrary loaded;
        // Only the copy beside the program: a library of that name in the current directory (where
        // the backup writes, and where files are brought in) is never picked up.
        ErrorModeGuard quiet;
        const std::string path = ExecutableFolder() + "AES256.DLL";
        loaded.module.reset(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        if (loaded.module) {
            loaded.encrypt = reinterpret_cast<CipherExport>(
                reinterpret_cast<void*>(GetProcAddress(loaded.module.get(), "Encrypt")));
            loaded.decrypt = reinterpret_cast<CipherExport>(
                reinterpret_cast<void*>(GetProcAddress(loaded.module.get(), "Decrypt")));
        }
        return loaded;
    }();
    return library;
}

// The empty text goes as a null pointer, as the library expects.
BSTR ByteString(std::string_view text) {
    if (text.empty()) {
        return nullptr;
    }
    BSTR copy = SysAllocStringByteLen(text.data(), static_cast<UINT>(text.size()));
    if (!copy) {
        // A null would stand for the empty text and encrypt nothing in its place.
        throw std::bad_alloc();
    }
    return copy;
}

std::string Call(CipherExport function, std::string_view data, std::string_view key) {
    if (!function) {
        return {};
    }
    // The library takes both arguments over and frees them.
    BSTR result = function(ByteString(data), ByteString(key));
    if (!result) {
        return {};
    }
    std::string bytes(reinterpret_cast<const char*>(result), SysStringByteLen(result));
    SysFreeString(result);
    return bytes;
}

}  // namespace

std::string CipherEncrypt(std::string_view data, std::string_view key) {
    return Call(Library().encrypt, data, key);
}

std::string CipherDecrypt(std::string_view data, std::string_view key) {
    return Call(Library().decrypt, data, key);
}

bool CipherAvailable() { return Library().encrypt && Library().decrypt; }
