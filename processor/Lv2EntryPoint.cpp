/*  The LV2 bundle's entry points, in front of the framework's.

    The framework's LV2 wrapper reads the host's maximum block length only as
    an atom:Int of exactly 4 bytes (or an 8-byte atom:Long); some hosts, such
    as Audacity 3.2, give the block lengths as 8-byte atom:Int, and the
    wrapper then finds no bound and returns no instance. The instantiate here
    first restates the block lengths as 4-byte atom:Int.

    Audacity 3.2 also sets nothing but port values, so the bundle has the
    parameters once more as ports of its own beside the framework's (see
    Lv2ParameterPorts.h): each instance here holds the framework's instance
    and those ports, and hands their changes to the framework as the
    messages a host sends for a parameter. The editor reaches the
    framework's instance through instance-access, so the editor's entry point
    hands it the framework's instance instead of this one.

    The framework's installed sources stay untouched: processor/CMakeLists.txt
    compiles the LV2 target's copy of the wrapper with its lv2_descriptor and
    lv2ui_descriptor renamed to kavrel_framework_lv2_descriptor and
    kavrel_framework_lv2ui_descriptor, and the ones here hand hosts the
    framework's descriptors with the functions above in front.
*/

#include "processor/Lv2Features.h"
#include "processor/Lv2ExternalEditor.h"
#include "processor/Lv2ParameterPorts.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

/** The framework's own entry points, renamed for the LV2 target (see
    processor/CMakeLists.txt).
*/
extern "C" const LV2_Descriptor* kavrel_framework_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* kavrel_framework_lv2ui_descriptor (uint32_t index);

namespace ostrel
{

namespace
{
    /** The whole number an option holds when it is an atom:Int or atom:Long
        of 4 or 8 bytes, whichever of the two type names the host used.
    */
    std::optional<int64_t> readWholeNumber (const LV2_Options_Option& option, LV2_URID intType, LV2_URID longType)
    {
        if (option.value == nullptr || (option.type != intType && option.type != longType))
            return std::nullopt;

        // memcpy: the host's storage need not be aligned for the wider type.
        if (option.size == sizeof (int32_t))
        {
            int32_t value = 0;
            std::memcpy (&value, option.value, sizeof (value));
            return value;
        }

        if (option.size == sizeof (int64_t))
        {
            int64_t value = 0;
            std::memcpy (&value, option.value, sizeof (value));
            return value;
        }

        return std::nullopt;
    }

    bool fitsInt32 (int64_t value)
    {
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    }

    const LV2_Descriptor& framework()
    {
        return *kavrel_framework_lv2_descriptor (0);
    }

    /** Creates the framework's instance, with the host's block lengths
        restated as 4-byte atom:Int. Called by the host on a thread other than
        its audio thread.
    */
    LV2_Handle createFrameworkInstance (double sampleRate,
                                        const char* bundlePath,
                                        const LV2_Feature* const* hostFeatures)
    {
        const auto& framework = ostrel::framework();
        const auto* map = static_cast<const LV2_URID_Map*> (findLv2FeatureData (hostFeatures, LV2_URID__map));
        const auto* hostOptions = static_cast<const LV2_Options_Option*> (findLv2FeatureData (hostFeatures, LV2_OPTIONS__options));

        // Without these there is nothing to restate; the framework refuses
        // such a host as it always has.
        if (map == nullptr || hostOptions == nullptr)
            return framework.instantiate (&framework, sampleRate, bundlePath, hostFeatures);

        const auto intType = map->map (map->handle, LV2_ATOM__Int);
        const auto longType = map->map (map->handle, LV2_ATOM__Long);
        const auto maxBlockLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
        const LV2_URID blockLengths[] { map->map (map->handle, LV2_BUF_SIZE__minBlockLength),
                                        maxBlockLength,
                                        map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength) };

        // The list ends at the first option without a value, as the
        // framework reads it; the end marker is copied too.
        std::vector<LV2_Options_Option> options;

        for (auto* option = hostOptions;; ++option)
        {
            options.push_back (*option);

            if (option->value == nullptr)
                break;
        }

        // One 4-byte value per option, alive until the framework returns;
        // the instance keeps nothing of the options list.
        std::vector<int32_t> restatedValues (options.size(), 0);

        for (size_t i = 0; i + 1 < options.size(); ++i)
        {
            auto& option = options[i];

            if (std::find (std::begin (blockLengths), std::end (blockLengths), option.key) == std::end (blockLengths))
                continue;

            const auto value = readWholeNumber (option, intType, longType);

            if (! value.has_value())
                continue;

            // A maximum of no samples, or beyond what a block length can be,
            // is no bound at all; cutting it down to 32 bits would make up
            // one the host never gave.
            if (option.key == maxBlockLength && (*value <= 0 || ! fitsInt32 (*value)))
                return nullptr;

            if (! fitsInt32 (*value))
                continue;

            restatedValues[i] = (int32_t) *value;
            option.size = sizeof (int32_t);
            option.type = intType;
            option.value = &restatedValues[i];
        }

        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        std::vector<const LV2_Feature*> features;

        for (auto* const* feature = hostFeatures; *feature != nullptr; ++feature)
            features.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &optionsFeature : *feature);

        features.push_back (nullptr);

        return framework.instantiate (&framework, sampleRate, bundlePath, features.data());
    }

    //==============================================================================
    /** What a host holds as the plug-in's instance: the framework's, and the
        parameter ports beside it.
    */
    struct Instance
    {
        Instance (LV2_Handle frameworkInstance, const LV2_URID_Map& map)
            : framework (frameworkInstance), parameterPorts (map, JucePlugin_LV2URI) {}

        LV2_Handle framework;
        Lv2ParameterPorts parameterPorts;
    };

    Instance& instanceOf (LV2_Handle handle)
    {
        return *static_cast<Instance*> (handle);
    }

    /** The framework's state interface (saving and restoring the processor's
        state), which takes the framework's instance.
    */
    const LV2_State_Interface& frameworkState()
    {
        return *static_cast<const LV2_State_Interface*> (framework().extension_data (LV2_STATE__interface));
    }

    //==============================================================================
    /** Creates the framework's instance and the ports beside it. Called by
        the host on a thread other than its audio thread.
    */
    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* hostFeatures)
    {
        auto* handle = createFrameworkInstance (sampleRate, bundlePath, hostFeatures);

        if (handle == nullptr)
            return nullptr;

        // The framework's instance exists only with the host's urid:map.
        const auto* map = static_cast<const LV2_URID_Map*> (findLv2FeatureData (hostFeatures, LV2_URID__map));
        return new Instance (handle, *map);
    }

    /** Keeps the parameter ports and the host's atom input, and hands every
        port to the framework. Called by the host on its audio thread or
        while it does not run the instance.
    */
    void connectPort (LV2_Handle handle, uint32_t port, void* data)
    {
        auto& instance = instanceOf (handle);

        if (! instance.parameterPorts.connect (port, data))
            framework().connect_port (instance.framework, port, data);
    }

    void activate (LV2_Handle handle)     { framework().activate (instanceOf (handle).framework); }
    void deactivate (LV2_Handle handle)   { framework().deactivate (instanceOf (handle).framework); }

    /** Hands the framework the block's messages with the parameter ports'
        changes in front, then processes the block through it. Audio thread.
    */
    void run (LV2_Handle handle, uint32_t numSamples)
    {
        auto& instance = instanceOf (handle);
        const auto* controlInput = instance.parameterPorts.controlInputForBlock();
        framework().connect_port (instance.framework, Lv2ParameterPorts::frameworkControlInputIndex,
                                  const_cast<LV2_Atom_Sequence*> (controlInput));
        framework().run (instance.framework, numSamples);
    }

    /** Destroys the framework's instance and this one. Called by the host on
        a thread other than its audio thread.
    */
    void cleanup (LV2_Handle handle)
    {
        auto* instance = &instanceOf (handle);
        framework().cleanup (instance->framework);
        delete instance;
    }

    /** Hands the host's state calls on to the framework's instance; a
        restore also tells the next block to adopt the ports' values. Called by
        the host on a thread other than its audio thread, never during run().
    */
    const LV2_State_Interface stateInterface
    {
        [] (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
        {
            return frameworkState().save (instanceOf (handle).framework, store, state, flags, features);
        },
        [] (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
        {
            auto& instance = instanceOf (handle);
            const auto status = frameworkState().restore (instance.framework, retrieve, state, flags, features);
            instance.parameterPorts.adoptPortValues();
            return status;
        }
    };

    /** The extension data the host asks for; any thread. */
    const void* extensionData (const char* uri)
    {
        // The framework's other extension data (the turtle writer the build
        // runs) takes no instance.
        return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : framework().extension_data (uri);
    }

    //==============================================================================
    /** The host's editor features, with instance-access naming the
        framework's instance, which the framework's editor works with.
    */
    struct EditorFeatures
    {
        explicit EditorFeatures (const LV2_Feature* const* hostFeatures)
        {
            for (auto* const* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
            {
                features.push_back (**feature);

                if (std::strcmp ((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 && (*feature)->data != nullptr)
                    features.back().data = instanceOf ((*feature)->data).framework;
            }

            for (const auto& feature : features)
                pointers.push_back (&feature);

            pointers.push_back (nullptr);
        }

        std::vector<LV2_Feature> features;
        std::vector<const LV2_Feature*> pointers;
    };

    const LV2UI_Descriptor& frameworkEditor()
    {
        return *kavrel_framework_lv2ui_descriptor (0);
    }

    /** Creates the framework's editor for the framework's instance. Called
        by the host on its editor thread.
    */
    LV2UI_Handle instantiateEditor (const LV2UI_Descriptor*,
                                    const char* pluginUri,
                                    const char* bundlePath,
                                    LV2UI_Write_Function write,
                                    LV2UI_Controller controller,
                                    LV2UI_Widget* widget,
                                    const LV2_Feature* const* hostFeatures)
    {
        const EditorFeatures features (hostFeatures);
        const auto& editor = frameworkEditor();
        return editor.instantiate (&editor, pluginUri, bundlePath, write, controller, widget, features.pointers.data());
    }

    /** Creates the editor in a window of its own for hosts of the external-UI
        extension. Called by the host on its editor thread.
    */
    LV2UI_Handle instantiateExternalEditor (const LV2UI_Descriptor*,
                                            const char* pluginUri,
                                            const char* bundlePath,
                                            LV2UI_Write_Function write,
                                            LV2UI_Controller controller,
                                            LV2UI_Widget* widget,
                                            const LV2_Feature* const* hostFeatures)
    {
        const EditorFeatures features (hostFeatures);
        auto editor = Lv2ExternalEditor::create (frameworkEditor(), pluginUri, bundlePath, write, controller, features.pointers.data());

        if (editor == nullptr)
            return nullptr;

        *widget = editor->getWidget();
        return editor.release();
    }

    Lv2ExternalEditor& externalEditorOf (LV2UI_Handle handle)
    {
        return *static_cast<Lv2ExternalEditor*> (handle);
    }

    const std::string externalEditorUri = std::string (JucePlugin_LV2URI) + ":ExternalUI";
}

} // namespace ostrel

/** Returns the plug-in's descriptor: the framework's, with the functions
    above in front. Called by the host on any thread, usually once after
    loading the library; the framework's turtle writer calls it too.
*/
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto copy = ostrel::framework();
        copy.instantiate = ostrel::instantiate;
        copy.connect_port = ostrel::connectPort;
        copy.activate = ostrel::activate;
        copy.run = ostrel::run;
        copy.deactivate = ostrel::deactivate;
        copy.cleanup = ostrel::cleanup;
        copy.extension_data = ostrel::extensionData;
        return copy;
    }();

    return &descriptor;
}

/** Returns the editors' descriptors: first the framework's, with the
    instantiate above, then the one in a window of its own. Called by the host
    on any thread.
*/
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor embedded = []
    {
        auto copy = ostrel::frameworkEditor();
        copy.instantiate = ostrel::instantiateEditor;
        return copy;
    }();

    static const LV2UI_Descriptor external
    {
        ostrel::externalEditorUri.c_str(),
        ostrel::instantiateExternalEditor,
        [] (LV2UI_Handle ui) { delete &ostrel::externalEditorOf (ui); },
        [] (LV2UI_Handle ui, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        {
            ostrel::externalEditorOf (ui).portEvent (port, size, format, buffer);
        },
        [] (const char*) -> const void* { return nullptr; }
    };

    return index == 0 ? &embedded : index == 1 ? &external : nullptr;
}
