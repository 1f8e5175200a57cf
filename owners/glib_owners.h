#pragma once

#include <memory>

#include <glib.h>

// Owners of the GLib objects that the settings and the saved aims use.

struct KeyFileRelease {
    void operator()(GKeyFile* keys) const { g_key_file_free(keys); }
};
using KeyFileHandle = std::unique_ptr<GKeyFile, KeyFileRelease>;

struct StrvRelease {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};
using StrvHandle = std::unique_ptr<gchar*, StrvRelease>;

struct GFreeRelease {
    void operator()(void* memory) const { g_free(memory); }
};
using GCharHandle = std::unique_ptr<gchar, GFreeRelease>;

// A GError slot: out() for the call that may fail, then -> to read it. A
// new out() frees the previous error.
class GErrorHandle {
public:
    GErrorHandle() = default;
    ~GErrorHandle() { clear(); }
    GErrorHandle(const GErrorHandle&) = delete;
    GErrorHandle& operator=(const GErrorHandle&) = delete;

    GError** out() {
        clear();
        return &error_;
    }
    const GError* operator->() const { return error_; }
    explicit operator bool() const { return error_ != nullptr; }

private:
    void clear() { g_clear_error(&error_); }
    GError* error_ = nullptr;
};
