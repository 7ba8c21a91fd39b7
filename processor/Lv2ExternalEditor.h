#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <memory>

struct _XDisplay;   // Xlib's display; its header stays out of the framework's way

namespace ostrel
{

/** The editor in a top-level window of its own, for LV2 hosts that embed no
    X11 editor but open one through the external-UI extension (Audacity 3.2,
    which shows only its own controls otherwise). The window holds the
    framework's X11 editor as its child; the host drives it through the
    extension's three calls: show, hide and run (events and the editor's idle
    work, from the host's timer).

    The host's editor thread only, as every editor call.
*/
class Lv2ExternalEditor
{
public:
    static constexpr const char* widgetUri = "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget";
    static constexpr const char* hostUri = "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host";

    /** The extension's widget: the three calls a host makes, each given the
        widget (the extension's published layout).
    */
    struct Widget
    {
        void (*run) (Widget*);
        void (*show) (Widget*);
        void (*hide) (Widget*);
    };

    /** What the host offers: the call for the user closing the window, and
        the name the host shows for the plug-in.
    */
    struct Host
    {
        void (*uiClosed) (LV2UI_Controller);
        const char* pluginHumanId;
    };

    /** Opens the window, hidden, with the framework's editor in it; nothing
        when there is no display or the framework's editor cannot start. The
        features are the host's, with instance-access naming the framework's
        instance.
    */
    static std::unique_ptr<Lv2ExternalEditor> create (const LV2UI_Descriptor& framework,
                                                      const char* pluginUri,
                                                      const char* bundlePath,
                                                      LV2UI_Write_Function write,
                                                      LV2UI_Controller controller,
                                                      const LV2_Feature* const* features);

    /** Closes the framework's editor and the window. */
    ~Lv2ExternalEditor();

    Lv2ExternalEditor (const Lv2ExternalEditor&) = delete;
    Lv2ExternalEditor& operator= (const Lv2ExternalEditor&) = delete;

    /** The widget the host drives the window through. */
    Widget* getWidget()   { return &calls.widget; }

    /** Hands a port's change on to the framework's editor. */
    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer);

private:
    Lv2ExternalEditor (const LV2UI_Descriptor&, LV2UI_Controller, const Host*, _XDisplay*, unsigned long window);

    /** The widget and a way back to its editor: the host's calls carry only
        the widget.
    */
    struct Calls
    {
        Widget widget;
        Lv2ExternalEditor* owner;
    };

    static Lv2ExternalEditor& ownerOf (Widget*);

    void run();
    void show();
    void hide();

    /** Fits the window to the size the framework's editor asks for. */
    int resizeWindow (int width, int height);

    const LV2UI_Descriptor& framework;
    LV2UI_Controller controller;
    const Host* host;
    _XDisplay* display;
    unsigned long window;         // Xlib's Window
    unsigned long closeRequest;   // Xlib's Atom for WM_DELETE_WINDOW
    Calls calls;
    LV2UI_Resize resizeFeature;
    LV2UI_Handle editor = nullptr;
    int width = 0, height = 0;
};

} // namespace ostrel
