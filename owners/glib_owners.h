#pragma once

#include <memory>

#include <glib-object.h>
#include <glib.h>

// Owners of GLib objects: the settings' and saved aims' key files and
// errors, and the emulator's GObjects.

struct KeyFileRelease {
    void operator()(GKeyFile* keys) const { g_key_file_free(keys); }
};
using KeyFileOwner = std::unique_ptr<GKeyFile, KeyFileRelease>;

struct StrvRelease {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};
using StrvOwner = std::unique_ptr<gchar*, StrvRelease>;

struct GFreeRelease {
    void operator()(void* memory) const { g_free(memory); }
};
using GCharOwner = std::unique_ptr<gchar, GFreeRelease>;

// A GError slot: out() for the call that may fail, then -> to read it. A
// new out() frees the previous error.
class GErrorOwner {
public:
    GErrorOwner() = default;
    ~GErrorOwner() { clear(); }
    GErrorOwner(const GErrorOwner&) = delete;
    GErrorOwner& operator=(const GErrorOwner&) = delete;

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

// One reference to a GObject of type T, dropped when the owner goes. The
// constructor takes over a reference the caller holds (from a _new or a
// function that returns one); refGObject takes a new one on a borrowed object.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectOwner = std::unique_ptr<T, GObjectUnref>;

template <typename T>
GObjectOwner<T> refGObject(T* object) {
    return GObjectOwner<T>(static_cast<T*>(g_object_ref(object)));
}
