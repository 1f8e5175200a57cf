// Linked into every program of a leak-checked build (cmake/sanitizers.cmake).
//
// Mesa's GLX loads its DRI driver when a display is made and unloads it when
// the display closes. The driver leaves memory behind, and by the time
// LeakSanitizer looks, at exit, the driver is gone: its blocks come from
// "<unknown module>", which no suppression can name, and whether LSan still
// finds a pointer to them in what is left decides whether they count as
// direct or indirect leaks, so the outcome changes from machine to machine.
// Opening the driver once more here, with RTLD_NODELETE, keeps it mapped
// until the process ends: its globals still hold what they point to, its
// stacks symbolize, and sanitizers/lsan.supp names it.
//
// Mesa's DRI drivers are one file under many names (hard links), which the
// loader takes for one library: keeping one keeps whichever GLX picks.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void keepGlDriverLoaded() {
    // Only a program that links GLX can load the driver; the others are
    // spared the cost of loading it (and LLVM with it).
    void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (glx == nullptr) return;
    dlclose(glx);
    // The handle is dropped on purpose: RTLD_NODELETE outlives any dlclose.
    dlopen(GALLERY_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace
