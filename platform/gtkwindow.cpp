/*
 * Wraps GTK and GDK calls on the tool window's native widget. They read the X server's last
 * user-input time and stamp it on a window before presenting it, and they measure the window's
 * outer frame and its CSS border and padding. They also check that the window manager has really
 * mapped a window, and shrink button padding through a screen-wide stylesheet. The functions that
 * take a widget do nothing, or return a default-constructed value, when the widget is null or has
 * no GDK window.
 */
#include "platform/gtkwindow.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace gtkwindow {

uint32_t userTime() {
    GdkDisplay* display = gdk_display_get_default();
    // Without a default display the time is 0, which stampUserTime treats as no time at all.
    return display ? gdk_x11_display_get_user_time(display) : 0;
}

void stampUserTime(GtkWidget* widget, uint32_t time) {
    if (!widget || time == 0)
        return;
    // Realizing first gives an unshown widget its GdkWindow, so the stamp lands before the window
    // is mapped.
    gtk_widget_realize(widget);
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_x11_window_set_user_time(window, time);
}

void present(GtkWidget* widget, uint32_t time) {
    if (widget)
        gtk_window_present_with_time(GTK_WINDOW(widget), time);
}

Rect frameRect(GtkWidget* widget) {
    Rect r;
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return r;
    GdkRectangle frame;
    // Frame extents include the window manager's decorations, so the rectangle is the outer frame,
    // not the client area.
    gdk_window_get_frame_extents(window, &frame);
    r.x = frame.x;
    r.y = frame.y;
    r.width = frame.width;
    r.height = frame.height;
    return r;
}

bool isViewable(GtkWidget* widget) {
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window || !gdk_window_is_viewable(window))
        return false;
    if (!GDK_IS_X11_WINDOW(window))
        return true;
    // GDK counts a window as viewable as soon as it is shown. A window manager
    // maps it on the server only once it has framed and placed it, which on a
    // busy machine can be a second later, and somewhere else.
    GdkDisplay* display = gdk_window_get_display(window);
    // The trap catches an X error, such as a window destroyed meanwhile, and turns it into a false
    // result.
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes attributes;
    const bool read = XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes) != 0;
    const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
    return read && !failed && attributes.map_state == IsViewable;
}

void compactButtonsWithin(GtkWidget* container) {
    static GtkCssProvider* provider = nullptr;
    if (!container)
        return;
    // The provider is created once, on the first call that finds a screen. Later calls only name
    // the container that the selector matches.
    if (!provider) {
        GdkScreen* screen = gdk_screen_get_default();
        if (!screen)
            return;
        provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, "#wyrle-compact button { padding: 0; min-height: 0; min-width: 0; }",
                                        -1, nullptr);
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    gtk_widget_set_name(container, "wyrle-compact");
}

Frame frameOf(GtkWidget* widget) {
    Frame frame;
    if (!widget)
        return frame;
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GtkBorder border{}, padding{};
    gtk_style_context_get_border(style, state, &border);
    gtk_style_context_get_padding(style, state, &padding);
    frame.borderX = border.left + border.right;
    frame.borderY = border.top + border.bottom;
    frame.paddingX = padding.left + padding.right;
    frame.paddingY = padding.top + padding.bottom;
    return frame;
}

Size minimumSize(GtkWidget* widget) {
    Size size;
    int natural = 0;
    if (widget) {
        // Only the minimum sizes are kept; the natural sizes are discarded.
        gtk_widget_get_preferred_width(widget, &size.width, &natural);
        gtk_widget_get_preferred_height(widget, &size.height, &natural);
    }
    return size;
}

}  // namespace gtkwindow
