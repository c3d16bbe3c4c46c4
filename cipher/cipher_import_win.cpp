#include "cipher/cipher_import_win.h"

#include "base/failure_note_win.h"
#include "base/handle_win.h"
#include "base/system_win.h"
#include "cipher/aes256.h"

#include <windows.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <utility>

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
        if (!loaded.module) {
            NoteFailure("cipher library not loaded", path, GetLastError());
            return loaded;
        }
        for (auto [name, function] : {std::pair{"Encrypt", &loaded.encrypt}, std::pair{"Decrypt", &loaded.decrypt}}) {
            *function = reinterpret_cast<CipherExport>(reinterpret_cast<void*>(GetProcAddress(loaded.module.get(), name)));
            if (!*function) {
                NoteFailure(std::string("cipher library has no ") + name, path, GetLastError());
            }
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

CipherResult Call(CipherExport function, std::string_view data, std::string_view key) {
    CipherResult result;
    if (!function) {
        result.outcome = CipherResult::Outcome::NoLibrary;
        return result;
    }
    // The library takes both arguments over and frees them.
    BSTR made = function(ByteString(data), ByteString(key));
    if (made) {
        result.bytes.assign(reinterpret_cast<const char*>(made), SysStringByteLen(made));
        SysFreeString(made);
    }
    result.outcome = result.bytes.empty() ? CipherResult::Outcome::Refused : CipherResult::Outcome::Done;
    return result;
}

}  // namespace

CipherResult CipherEncrypt(std::string_view data, std::string_view key) {
    CipherResult result = Call(Library().encrypt, data, key);
    // Sealing fails only where the system's cipher does; a refused open is the caller's to tell.
    if (result.outcome == CipherResult::Outcome::Refused) {
        NoteFailure("cipher library could not encrypt");
    }
    return result;
}

CipherResult CipherDecrypt(std::string_view data, std::string_view key) { return Call(Library().decrypt, data, key); }

bool CipherAvailable() { return Library().encrypt && Library().decrypt; }
