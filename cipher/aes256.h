#pragma once
// Interface of AES256.DLL, the cipher library of the history files.
//
// Both exports use the __stdcall convention and are exported under their plain names (aes256.def).
// Each takes two OLE byte strings made with SysAllocStringByteLen (a null pointer is the empty
// text): the data first, the key text second. The library takes ownership of both and frees them;
// the caller must not touch them after the call. The result is a new OLE byte string that the caller
// frees with SysFreeString; a null pointer is the empty result.
//
// Encrypt gives: a 3-byte header ("PH" and the format version 1), a fresh random 96-bit nonce,
// the AES-256-GCM ciphertext (as long as the data) and the 128-bit tag. The header is
// authenticated too. The 256-bit key is PBKDF2-HMAC-SHA256 of the key text, salted with a fixed
// domain text and the key text's length.
// Decrypt gives the data back for exactly such output under the same key text, and the empty
// result for anything else.
#include <windows.h>
#include <oleauto.h>

extern "C" {
BSTR __stdcall Encrypt(BSTR data, BSTR key);
BSTR __stdcall Decrypt(BSTR data, BSTR key);
}

// The type of both exports, for GetProcAddress.
using CipherExport = BSTR(__stdcall*)(BSTR data, BSTR key);
