#pragma once

// Says `text` where the user looks when nobody reads boardpointer's console:
// under the user unit its lines go to the journal (standard error is the
// stream systemd names in $JOURNAL_STREAM), so a desktop notification goes
// out through the session bus (org.freedesktop.Notifications), when there is
// one. Elsewhere, or without a bus, nothing: the console line is enough.
// Waits at most half a second for the bus. Main thread.
// Plain C strings: the texts are literals, and lintian reads the binary for
// misspellings, which the 16-byte pieces of an inlined std::string copy
// make of them ("neeeds").
void announceOnDesktop(const char* summary, const char* body);
