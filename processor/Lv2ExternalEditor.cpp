/*
 * Runs the framework's LV2 X11 editor inside a top-level window of its own, for hosts that drive
 * editors through the external-UI extension. create opens an Xlib connection and an unmapped
 * window. It then starts the framework's editor with the host's features, but with the parent and
 * resize features replaced by this window and this object's resize call. The host calls the
 * widget's run, show and hide, which ownerOf routes back to the object. run drains the window's
 * events, passes a user's resize on to the editor and gives the editor its idle turn.
 */
#include "processor/Lv2ExternalEditor.h"

#include "processor/Lv2Features.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ostrel
{

std::unique_ptr<Lv2ExternalEditor> Lv2ExternalEditor::create (const LV2UI_Descriptor& framework,
                                                              const char* pluginUri,
                                                              const char* bundlePath,
                                                              LV2UI_Write_Function write,
                                                              LV2UI_Controller controller,
                                                              const LV2_Feature* const* features)
{
    // Uses the display named by the DISPLAY environment variable; without one, no editor is made.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto* host = static_cast<const Host*> (findLv2FeatureData (features, hostUri));
    // The window is created unmapped, so it stays hidden until the host calls show; this size
    // holds only until the editor asks for its own.
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 640, 240, 0, 0,
                                             BlackPixel (display, DefaultScreen (display)));

    const auto title = host != nullptr && host->pluginHumanId != nullptr ? host->pluginHumanId : "Kavrel TMX40";
    XStoreName (display, window, title);

    std::unique_ptr<Lv2ExternalEditor> editor (new Lv2ExternalEditor (framework, controller, host, display, window));

    // The framework's editor opens inside the window and tells it its size;
    // the host's own parent and size calls are for an embedded editor.
    std::vector<LV2_Feature> editorFeatures;

    // A null feature list is allowed and yields only the two features added below.
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_UI__parent) != 0 && std::strcmp ((*feature)->URI, LV2_UI__resize) != 0)
            editorFeatures.push_back (**feature);

    editorFeatures.push_back ({ LV2_UI__parent, reinterpret_cast<void*> ((uintptr_t) window) });
    editorFeatures.push_back ({ LV2_UI__resize, &editor->resizeFeature });

    // These point into editorFeatures, which must not grow after this loop, or a reallocation
    // would leave them dangling; the trailing null ends the list as LV2 requires.
    std::vector<const LV2_Feature*> pointers;

    for (const auto& feature : editorFeatures)
        pointers.push_back (&feature);

    pointers.push_back (nullptr);

    LV2UI_Widget frameworkWidget = nullptr;
    editor->editor = framework.instantiate (&framework, pluginUri, bundlePath, write, controller, &frameworkWidget, pointers.data());

    // Dropping the editor here destroys the window and closes the display; cleanup is skipped
    // because no framework editor was made.
    if (editor->editor == nullptr)
        return {};

    return editor;
}

Lv2ExternalEditor::Lv2ExternalEditor (const LV2UI_Descriptor& frameworkToUse, LV2UI_Controller controllerToUse,
                                      const Host* hostToUse, _XDisplay* displayToUse, unsigned long windowToUse)
    : framework (frameworkToUse),
      controller (controllerToUse),
      host (hostToUse),
      display (displayToUse),
      window (windowToUse),
      closeRequest (XInternAtom (displayToUse, "WM_DELETE_WINDOW", False)),
      calls { { [] (Widget* w) { ownerOf (w).run(); },
                [] (Widget* w) { ownerOf (w).show(); },
                [] (Widget* w) { ownerOf (w).hide(); } },
              this },
      resizeFeature { this, [] (LV2UI_Feature_Handle handle, int w, int h) { return static_cast<Lv2ExternalEditor*> (handle)->resizeWindow (w, h); } }
{
    Atom protocols[] { closeRequest };
    XSetWMProtocols (display, window, protocols, 1);
    XSelectInput (display, window, StructureNotifyMask);

    // The framework's editor makes its window a child of this one through a
    // connection of its own, so this one must exist on the server first.
    XSync (display, False);
}

Lv2ExternalEditor::~Lv2ExternalEditor()
{
    // The framework's editor is cleaned up first, while its parent window still exists.
    if (editor != nullptr)
        framework.cleanup (editor);

    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

Lv2ExternalEditor& Lv2ExternalEditor::ownerOf (Widget* widget)
{
    // This works because widget is the first member of Calls, so the widget's address is also that
    // of its Calls.
    return *reinterpret_cast<Calls*> (widget)->owner;
}

void Lv2ExternalEditor::portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (framework.port_event != nullptr)
        framework.port_event (editor, port, size, format, buffer);
}

void Lv2ExternalEditor::run()
{
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);

        // In a WM_PROTOCOLS message the first data word holds the protocol's atom; only a close
        // request hides the window and tells the host.
        if (event.type == ClientMessage && (unsigned long) event.xclient.data.l[0] == closeRequest)
        {
            hide();

            // The host may close the editor from inside this call: nothing
            // of it is touched afterwards.
            if (host != nullptr && host->uiClosed != nullptr)
                host->uiClosed (controller);

            return;
        }

        // The user resized the window: the editor follows, within its limits.
        if (event.type == ConfigureNotify && (event.xconfigure.width != width || event.xconfigure.height != height))
        {
            width = event.xconfigure.width;
            height = event.xconfigure.height;

            if (const auto* resize = static_cast<const LV2UI_Resize*> (framework.extension_data (LV2_UI__resize)))
                resize->ui_resize (editor, width, height);
        }
    }

    // This runs once per call, after all pending events are handled.
    if (const auto* idle = static_cast<const LV2UI_Idle_Interface*> (framework.extension_data (LV2_UI__idleInterface)))
        idle->idle (editor);
}

void Lv2ExternalEditor::show()
{
    XMapRaised (display, window);
    XFlush (display);
}

void Lv2ExternalEditor::hide()
{
    XUnmapWindow (display, window);
    XFlush (display);
}

int Lv2ExternalEditor::resizeWindow (int newWidth, int newHeight)
{
    // Storing the size first makes the ConfigureNotify this resize causes match it, so run does
    // not hand the same size back to the editor.
    width = newWidth;
    height = newHeight;
    XResizeWindow (display, window, (unsigned int) newWidth, (unsigned int) newHeight);
    XFlush (display);
    // Zero tells the framework's editor that the resize succeeded.
    return 0;
}

} // namespace ostrel
