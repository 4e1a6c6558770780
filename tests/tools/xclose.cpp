// Asks every top-level window of the X display that speaks WM_DELETE_WINDOW
// to close, as a window manager does when its close button is pressed.
// Prints how many windows were asked; exit status 1 when none was.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>

static bool wants_delete(Display* d, Window w, Atom del) {
    Atom* protocols = nullptr;
    int n = 0;
    bool found = false;
    if (XGetWMProtocols(d, w, &protocols, &n)) {
        for (int i = 0; i < n; i++) found = found || protocols[i] == del;
        XFree(protocols);
    }
    return found;
}

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xclose: cannot open display\n");
        return 1;
    }
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned int n = 0;
    int asked = 0;
    XQueryTree(d, root, &root, &parent, &children, &n);
    for (unsigned int i = 0; i < n; i++) {
        if (!wants_delete(d, children[i], del)) continue;
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = children[i];
        ev.xclient.message_type = protocols;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(del);
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, children[i], False, NoEventMask, &ev);
        asked++;
    }
    if (children) XFree(children);
    XCloseDisplay(d);
    std::printf("%d\n", asked);
    return asked ? 0 : 1;
}
