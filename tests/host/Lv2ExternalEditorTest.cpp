#include "tests/host/Lv2TestHost.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

/*  The built LV2 bundle's editor in a window of its own, as hosts of the
    external-UI extension (Audacity 3.2) open it: found through lilv, created
    with the extension's host feature, then shown, run, hidden and closed
    through the extension's calls, on a private X display.
*/
namespace ostrel
{

namespace
{
    using namespace lv2host;

    /** The extension's widget and host feature, as their published layout. */
    struct ExternalWidget
    {
        void (*run) (ExternalWidget*);
        void (*show) (ExternalWidget*);
        void (*hide) (ExternalWidget*);
    };

    struct ExternalHost
    {
        void (*uiClosed) (LV2UI_Controller);
        const char* pluginHumanId;
    };

    constexpr const char* windowTitle = "Kavrel TMX40 (external editor test)";

    /** The test's own look at the display: finds the editor's window by its
        title among the top-level windows.
    */
    class DisplayView
    {
    public:
        DisplayView() : display (XOpenDisplay (nullptr)) {}
        ~DisplayView()   { if (display != nullptr) XCloseDisplay (display); }

        DisplayView (const DisplayView&) = delete;
        DisplayView& operator= (const DisplayView&) = delete;

        ::Display* const display;

        /** The top-level window with the title, or 0. */
        Window findWindow() const
        {
            Window root = 0, parent = 0, found = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XSync (display, False);

            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
                return 0;

            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                char* name = nullptr;

                if (XFetchName (display, children[i], &name) != 0 && name != nullptr)
                {
                    if (std::string (name) == windowTitle)
                        found = children[i];

                    XFree (name);
                }
            }

            if (children != nullptr)
                XFree (children);

            return found;
        }

        XWindowAttributes attributesOf (Window window) const
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, window, &attributes);
            return attributes;
        }

        unsigned int childrenOf (Window window) const
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree (display, window, &root, &parent, &children, &count);

            if (children != nullptr)
                XFree (children);

            return count;
        }

        /** Asks the window to close, as a window manager does for a click
            on its close button.
        */
        void requestClose (Window window) const
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
            XSendEvent (display, window, False, NoEventMask, &event);
            XSync (display, False);
        }
    };

    /** Checks the condition every 20 ms, each time after the given step,
        until it holds or two seconds have passed.
    */
    bool pollUntil (const std::function<bool()>& condition, const std::function<void()>& step = [] {})
    {
        for (int tick = 0; tick < 100; ++tick)
        {
            step();

            if (condition())
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        return false;
    }

    /** Runs the widget as a host's timer does (every 20 ms) until the
        condition holds or two seconds have passed.
    */
    bool runUntil (ExternalWidget& widget, const std::function<bool()>& condition)
    {
        return pollUntil (condition, [&widget] { widget.run (&widget); });
    }

    int closedCalls = 0;

    // Xlib's own handler ends the process at the first protocol error; every
    // desktop host installs one that reports and carries on, as this one does.
    int reportXError (::Display*, XErrorEvent* error)
    {
        std::fprintf (stderr, "X error %d on request %d, carried on as hosts do\n",
                      (int) error->error_code, (int) error->request_code);
        return 0;
    }

    TEST (Lv2ExternalEditor, OpensShowsHidesAndClosesThroughTheExtensionsCalls)
    {
        XSetErrorHandler (reportXError);
        const DisplayView view;
        ASSERT_NE (view.display, nullptr) << "no X display";

        Bundle bundle (KAVREL_LV2_FOLDER, KAVREL_LV2_URI);
        ASSERT_NE (bundle.plugin, nullptr);

        const auto editorUri = std::string (KAVREL_LV2_URI) + ":ExternalUI";
        const Node widgetClass (bundle.world, "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget");
        auto* uis = lilv_plugin_get_uis (bundle.plugin);
        const LilvUI* editorUi = nullptr;

        LILV_FOREACH (uis, i, uis)
            if (lilv_ui_is_a (lilv_uis_get (uis, i), widgetClass.node))
                editorUi = lilv_uis_get (uis, i);

        ASSERT_NE (editorUi, nullptr) << "the bundle offers no external-UI editor";
        EXPECT_EQ (std::string (lilv_node_as_uri (lilv_ui_get_uri (editorUi))), editorUri);

        char* binaryPath = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (editorUi)), nullptr);
        char* bundlePath = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (editorUi)), nullptr);
        lilv_uis_free (uis);

        auto* library = dlopen (binaryPath, RTLD_NOW);
        ASSERT_NE (library, nullptr) << dlerror();
        const auto descriptorOf = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
        ASSERT_NE (descriptorOf, nullptr);

        const LV2UI_Descriptor* descriptor = nullptr;

        for (uint32_t index = 0; descriptorOf (index) != nullptr; ++index)
            if (editorUri == descriptorOf (index)->URI)
                descriptor = descriptorOf (index);

        ASSERT_NE (descriptor, nullptr) << "the library has no editor descriptor for <" << editorUri << ">";

        UridTable urids;
        BlockBounds bounds;
        bounds.encoding = BlockLengthEncoding { LV2_ATOM__Int, 4 };
        Instance plugin (bundle, urids, bounds);
        ASSERT_TRUE (plugin.exists());

        ExternalHost host { [] (LV2UI_Controller) { ++closedCalls; }, windowTitle };
        const LV2_Feature hostFeature { "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host", &host };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature };
        const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, plugin.getHandle() };
        const LV2_Feature* features[] { &hostFeature, &mapFeature, &instanceFeature, nullptr };

        LV2UI_Widget widgetHandle = nullptr;
        auto* editor = descriptor->instantiate (descriptor, KAVREL_LV2_URI, bundlePath, [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
                                                nullptr, &widgetHandle, features);
        ASSERT_NE (editor, nullptr) << "the external editor did not open";
        ASSERT_NE (widgetHandle, nullptr) << "no widget for the host to drive";
        auto& widget = *static_cast<ExternalWidget*> (widgetHandle);

        // Made but not shown until the host says so.
        const auto window = view.findWindow();
        ASSERT_NE (window, 0u) << "no top-level window titled \"" << windowTitle << "\"";
        EXPECT_EQ (view.attributesOf (window).map_state, IsUnmapped);

        widget.show (&widget);
        EXPECT_TRUE (runUntil (widget, [&] { return view.attributesOf (window).map_state == IsViewable; })) << "show did not map the window";

        // The panel inside, at its size: the smallest editor is 886 x 231.
        EXPECT_GE (view.childrenOf (window), 1u) << "the window holds no editor";
        EXPECT_TRUE (runUntil (widget, [&] { return view.attributesOf (window).width >= 886 && view.attributesOf (window).height >= 231; }))
            << "the window is " << view.attributesOf (window).width << " x " << view.attributesOf (window).height;

        widget.hide (&widget);
        EXPECT_TRUE (runUntil (widget, [&] { return view.attributesOf (window).map_state == IsUnmapped; })) << "hide did not unmap the window";

        // The user closes the shown window: it hides and the host hears of it.
        widget.show (&widget);
        EXPECT_TRUE (runUntil (widget, [&] { return view.attributesOf (window).map_state == IsViewable; }));
        closedCalls = 0;
        view.requestClose (window);
        EXPECT_TRUE (runUntil (widget, [&] { return closedCalls == 1; })) << "the host was not told the window closed";

        // The editor unmapped it through its own connection to the server,
        // which may take a moment to get there; the host runs it no more.
        EXPECT_TRUE (pollUntil ([&] { return view.attributesOf (window).map_state == IsUnmapped; }))
            << "the closed window stayed on screen";

        descriptor->cleanup (editor);
        EXPECT_EQ (view.findWindow(), 0u) << "the window outlived its editor";

        lilv_free (binaryPath);
        lilv_free (bundlePath);
        // The library stays loaded: the framework inside it keeps its threads
        // for the life of the process, as in a host.
    }
}

} // namespace ostrel
