/*
 * Finds the window of a running command and tells where it lies on the screen. `placeFor` is the
 * entry: it keeps the window found by `find` and asks for its position anew at each call. `find`
 * walks the top-level windows and one level below, and `belongsTo` ties a window to the command
 * through the process id it carries and the parent chain in /proc.
 */
#include "game_window.h"

#include <X11/Xatom.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

namespace boardsim {
namespace {

constexpr std::chrono::milliseconds kSearchPeriod{250};

// A window may vanish between two requests; its errors are expected, and
// only counted. The follower's thread is the process's only Xlib user.
std::atomic<int> windowErrors{0};
// Xlib's default handler ends the process on such an error, so this one must be installed before
// the requests.
int countError(Display*, XErrorEvent*) {
    windowErrors.fetch_add(1);
    return 0;
}

// The parent of `pid`, from /proc; 0 when it cannot be told.
pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return 0;
    return static_cast<pid_t>(parent);
}

// Ends at process 1, at the 0 that `parentOf` gives on failure, or after 32 steps, so processes
// changing during the walk cannot keep it going.
bool descendsFrom(pid_t pid, pid_t ancestor) {
    for (int depth = 0; pid > 1 && depth < 32; ++depth) {
        if (pid == ancestor) return true;
        pid = parentOf(pid);
    }
    return false;
}

}  // namespace

bool GameWindow::belongsTo(Window window, pid_t command) {
    static const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr) {
        return false;
    }
    // Xlib hands format 32 data over as an array of longs, even where a long has 64 bits, hence
    // the cast to unsigned long.
    const bool ours =
        format == 32 && count == 1 &&
        descendsFrom(static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)), command);
    XFree(data);
    return ours;
}

Window GameWindow::find(pid_t command) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // `XQueryTree` lists children from bottom to top, which is why the loop below counts down.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    // Topmost first; a window manager's frame holds the program's window.
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        if (belongsTo(children[i], command)) {
            found = children[i];
            break;
        }
        Window* inner = nullptr;
        unsigned int innerCount = 0;
        if (XQueryTree(display_, children[i], &root, &parent, &inner, &innerCount) == 0) continue;
        for (unsigned int j = 0; j < innerCount && found == 0; ++j)
            if (belongsTo(inner[j], command)) found = inner[j];
        if (inner != nullptr) XFree(inner);
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<GameWindow::Place> GameWindow::placeFor(pid_t command) {
    if (command <= 0) return std::nullopt;
    XSetErrorHandler(countError);
    const int errorsBefore = windowErrors.load();
    const auto now = std::chrono::steady_clock::now();
    // The next search time is set before searching, so a fruitless search also waits out the 250
    // ms.
    if (window_ == 0 && now >= nextSearch_) {
        nextSearch_ = now + kSearchPeriod;
        window_ = find(command);
    }
    if (window_ == 0) return std::nullopt;
    XWindowAttributes attributes;
    Window child = 0;
    Place place;
    const bool known = XGetWindowAttributes(display_, window_, &attributes) != 0 &&
                       attributes.map_state == IsViewable &&
                       XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0,
                                             &place.left, &place.top, &child) != 0;
    // Waits until the server has handled the requests, so that their errors are counted before the
    // comparison below.
    XSync(display_, False);
    if (!known || windowErrors.load() != errorsBefore || attributes.width <= 0 ||
        attributes.height <= 0) {
        // Forgetting the window makes a later call search again, for instance after the program
        // has replaced it.
        window_ = 0;
        return std::nullopt;
    }
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

}  // namespace boardsim
