#pragma once

#include <string>

// Says `text` where the user looks when nobody reads boardpointer's console:
// under the user unit its lines go to the journal (standard output is the
// stream systemd names in $JOURNAL_STREAM), so a desktop notification goes
// out through the session bus (org.freedesktop.Notifications), when there is
// one. Elsewhere, or without a bus, nothing: the console line is enough.
// Waits at most half a second for the bus. Main thread.
void announceOnDesktop(const std::string& summary, const std::string& body);
