/*
 * Sends one notification over the session bus, with calls that block until they are answered or
 * fail. Nothing is sent unless standard error is the journal's stream and a bus address is set.
 * Failures are dropped silently.
 */
#include "desktop_notice.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBusWaitMs = 500;

// Standard error, where its lines go, is the journal stream systemd set up
// for the unit.
bool consoleIsTheJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // The variable alone proves nothing, as a child inherits it even when its standard error is
    // redirected; the device and inode must match too.
    if (stream == nullptr || std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat out {};
    return fstat(STDERR_FILENO, &out) == 0 && out.st_dev == device && out.st_ino == inode;
}

}  // namespace

void announceOnDesktop(const char* summary, const char* body) {
    if (!consoleIsTheJournal() || std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return;
    }
    // The null pointers stand for an empty action list and empty hints; -1 leaves the expiry to
    // the notification service.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "boardpointer", 0U, "input-mouse", summary, body, nullptr,
                      nullptr, -1),
        nullptr, G_DBUS_CALL_FLAGS_NONE, kBusWaitMs, nullptr, &error);
    // No notification service: the journal line stays the only word.
    if (reply != nullptr) g_variant_unref(reply);
    g_clear_error(&error);
    g_object_unref(bus);
}
