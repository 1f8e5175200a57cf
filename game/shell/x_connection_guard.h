#pragma once

// Makes a lost X connection end the game at once: Xlib's default handler
// calls exit(), whose exit handlers re-enter Allegro's X shutdown and hang.
// The handler prints "Lost the connection to the X server.\n" and ends the
// process with status 1 without running exit handlers. It may run on
// Allegro's X event thread. Install before the display is created.
void installXConnectionGuard();
