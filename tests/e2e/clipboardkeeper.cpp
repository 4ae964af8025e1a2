// A desktop's clipboard keeper, reduced to what a test needs: it owns the CLIPBOARD_MANAGER selection, and when a
// program that is about to end asks it to save the clipboard (a SAVE_TARGETS conversion), it fetches the clipboard's
// text from that program, then owns the clipboard itself and hands the text to whoever asks for it afterwards.
// Prints "ready" once it owns the manager selection and "saved N bytes" after each save.
//
// usage: kestrand_clipboardkeeper

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <string>

namespace {
struct Atoms
{
    Atom manager, saveTargets, clipboard, utf8, targets, property;
};

// The clipboard's text as its owner gives it, or nothing.
bool fetchClipboard(Display *display, Window window, const Atoms &atoms, std::string &text)
{
    XConvertSelection(display, atoms.clipboard, atoms.utf8, atoms.property, window, CurrentTime);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != SelectionNotify || event.xselection.requestor != window);
    if (event.xselection.property == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, atoms.property, 0, 1L << 24, True, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (!data)
        return false;
    text.assign(reinterpret_cast<const char *>(data), items);
    XFree(data);
    return true;
}
} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kestrand_clipboardkeeper: cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atoms atoms{XInternAtom(display, "CLIPBOARD_MANAGER", False), XInternAtom(display, "SAVE_TARGETS", False),
                      XInternAtom(display, "CLIPBOARD", False),         XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "TARGETS", False),           XInternAtom(display, "KEEPER_TEXT", False)};
    XSetSelectionOwner(display, atoms.manager, window, CurrentTime);
    if (XGetSelectionOwner(display, atoms.manager) != window) {
        std::fprintf(stderr, "kestrand_clipboardkeeper: another keeper runs\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string saved;
    bool holding = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent request = event.xselectionrequest;
        const Atom property = request.property == None ? request.target : request.property;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
            if (fetchClipboard(display, window, atoms, saved)) {
                holding = true;
                XSetSelectionOwner(display, atoms.clipboard, window, CurrentTime);
                reply.property = property;
                std::printf("saved %zu bytes\n", saved.size());
                std::fflush(stdout);
            }
        } else if (request.selection == atoms.clipboard && holding) {
            if (request.target == atoms.targets) {
                Atom offered[] = {atoms.targets, atoms.utf8};
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char *>(offered), 2);
                reply.property = property;
            } else if (request.target == atoms.utf8 || request.target == XA_STRING) {
                XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(saved.data()), int(saved.size()));
                reply.property = property;
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
        XFlush(display);
    }
}
