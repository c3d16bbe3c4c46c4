#pragma once
// Move-only owners of Win32 handles, one type per kind of invalid value and close function.
#include <windows.h>

#include <utility>

template <typename T, auto Invalid, auto Close>
class UniqueAny {
public:
    UniqueAny() = default;
    explicit UniqueAny(T value) : value_(value) {}
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;
    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ~UniqueAny() { reset(); }

    T get() const { return value_; }
    // Null is no valid handle of any kind wrapped here, whichever value marks the kind's invalid
    // one: a wrapper given null holds nothing and closes nothing.
    bool valid() const { return value_ != InvalidValue() && value_ != T{}; }
    explicit operator bool() const { return valid(); }
    T release() { return std::exchange(value_, InvalidValue()); }
    void reset(T value = InvalidValue()) {
        if (valid()) {
            Close(value_);
        }
        value_ = value;
    }

private:
    static T InvalidValue() { return reinterpret_cast<T>(Invalid); }
    T value_ = InvalidValue();
};

namespace handle_detail {
inline void CloseKernel(HANDLE h) { CloseHandle(h); }
inline void CloseFind(HANDLE h) { FindClose(h); }
inline void CloseModule(HMODULE h) { FreeLibrary(h); }
inline void CloseGdi(HGDIOBJ h) { DeleteObject(h); }
inline void CloseMemoryDc(HDC h) { DeleteDC(h); }
inline void CloseIcon(HICON h) { DestroyIcon(h); }
}  // namespace handle_detail

// Files: invalid as INVALID_HANDLE_VALUE.
using UniqueFile = UniqueAny<HANDLE, static_cast<LONG_PTR>(-1), handle_detail::CloseKernel>;
using UniqueFind = UniqueAny<HANDLE, static_cast<LONG_PTR>(-1), handle_detail::CloseFind>;
// Processes, threads, events: invalid as null.
using UniqueKernel = UniqueAny<HANDLE, static_cast<LONG_PTR>(0), handle_detail::CloseKernel>;
using UniqueModule = UniqueAny<HMODULE, static_cast<LONG_PTR>(0), handle_detail::CloseModule>;
using UniqueGdi = UniqueAny<HGDIOBJ, static_cast<LONG_PTR>(0), handle_detail::CloseGdi>;
using UniqueMemoryDc = UniqueAny<HDC, static_cast<LONG_PTR>(0), handle_detail::CloseMemoryDc>;
using UniqueIcon = UniqueAny<HICON, static_cast<LONG_PTR>(0), handle_detail::CloseIcon>;

// Puts back the object that was selected before, when the scope ends.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() {
        if (previous_) {
            SelectObject(dc_, previous_);
        }
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The system shows no error boxes for file operations inside this scope; the previous mode returns after.
class ErrorModeGuard {
public:
    ErrorModeGuard() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ErrorModeGuard(const ErrorModeGuard&) = delete;
    ErrorModeGuard& operator=(const ErrorModeGuard&) = delete;
    ~ErrorModeGuard() { SetErrorMode(previous_); }

private:
    UINT previous_;
};
