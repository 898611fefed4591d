/*
 * Loads a plug-in module with dlopen and calls its entry points, then builds a component and
 * controller from the factory's first audio-effect class. The two are initialised with a host
 * context and connected, and state blocks move through them in BlockStreams. Each PluginInstance
 * takes its objects from a Vst3Module's factory, so it must be destroyed before that module runs
 * ModuleExit and dlclose. Each failure leaves a null pointer or an error text instead of throwing.
 */
#include "PlainVst3Host.h"

#include <cstring>
#include <dlfcn.h>

namespace plain_host
{
using namespace Steinberg;

namespace
{
// Null when the module has no such symbol.
template <typename Function>
Function symbol (void* handle, const char* name)
{
    return reinterpret_cast<Function> (dlsym (handle, name));
}

// Copies up to 128 code units, stopping at the first zero, and casts each one to char.
std::string ascii (const Vst::String128 text)
{
    std::string result;

    for (auto i = 0; i < 128 && text[i] != 0; ++i)
        result += (char) text[i];

    return result;
}

// The pointer returned holds a reference that the caller must release.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;

    return static_cast<Interface*> (result);
}

// Nulls the pointer, so a second call does nothing.
template <typename Interface>
void release (Interface*& object)
{
    if (object != nullptr)
        object->release();

    object = nullptr;
}
}  // namespace

//==============================================================================
Vst3Module::Vst3Module (const std::string& sharedObjectPath)
{
    // With RTLD_NOW, unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps the
    // module's symbols away from other modules.
    handle = dlopen (sharedObjectPath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }

    using EntryFunction = bool (PLUGIN_API*) (void*);
    using FactoryFunction = IPluginFactory*(PLUGIN_API*) ();

    const auto moduleEntry = symbol<EntryFunction> (handle, "ModuleEntry");
    const auto getPluginFactory = symbol<FactoryFunction> (handle, "GetPluginFactory");

    if (moduleEntry == nullptr || getPluginFactory == nullptr)
    {
        loadError = "the module lacks ModuleEntry or GetPluginFactory";
        return;
    }

    entered = moduleEntry (handle);

    if (! entered)
    {
        loadError = "ModuleEntry failed";
        return;
    }

    pluginFactory = getPluginFactory();

    if (pluginFactory == nullptr)
        loadError = "GetPluginFactory returned no factory";
}

// The factory is released before ModuleExit, and ModuleExit runs only if ModuleEntry succeeded.
// Unloading comes last.
Vst3Module::~Vst3Module()
{
    release (pluginFactory);

    if (entered)
        if (const auto moduleExit = symbol<bool (PLUGIN_API*)()> (handle, "ModuleExit"))
            moduleExit();

    if (handle != nullptr)
        dlclose (handle);
}

//==============================================================================
tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    const char text[] = "Velmora state test host";

    // sizeof includes the terminating zero, so the host name arrives terminated in the 128-unit
    // buffer.
    for (std::size_t i = 0; i < sizeof (text); ++i)
        name[i] = (Vst::TChar) text[i];

    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    // Component and controller are connected directly, so no message or
    // attribute list ever has to travel between them.
    *obj = nullptr;
    return kResultFalse;
}

//==============================================================================
PluginInstance::PluginInstance (Vst3Module& module, HostApplication& host)
    : PluginInstance (module, *static_cast<Vst::IHostApplication*> (&host), &host)
{
}

// setHostContext is called before any instance is created. The loop stops at the first class in
// the audio-effect category that creates an IComponent.
PluginInstance::PluginInstance (Vst3Module& module, FUnknown& context, Vst::IComponentHandler* handler)
{
    auto* factory = module.factory();

    if (factory == nullptr)
        return;

    if (auto* factory3 = queryFrom<IPluginFactory3> (factory))
    {
        factory3->setHostContext (&context);
        factory3->release();
    }

    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info {};

        if (factory->getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        void* object = nullptr;

        if (factory->createInstance (info.cid, Vst::IComponent::iid, &object) == kResultOk)
            component = static_cast<Vst::IComponent*> (object);
    }

    // Without a controller, isValid stays false. The destructor still terminates a component that
    // was created.
    if (component == nullptr || component->initialize (&context) != kResultOk)
        return;

    TUID controllerId {};
    void* object = nullptr;

    if (component->getControllerClassId (controllerId) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, &object) != kResultOk)
        return;

    controller = static_cast<Vst::IEditController*> (object);

    if (controller->initialize (&context) != kResultOk)
    {
        release (controller);
        return;
    }

    if (handler != nullptr)
        controller->setComponentHandler (handler);

    componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);

    // Connects only when both sides offer a connection point, and in both directions.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
}

// Disconnects first and clears the component handler, then terminates the controller before the
// component. References are dropped only after that.
PluginInstance::~PluginInstance()
{
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    release (componentPoint);
    release (controllerPoint);

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }

    if (component != nullptr)
        component->terminate();

    release (controller);
    release (component);
}

// Requires isValid. The rewind lets the controller read the same bytes from the start after the
// component has consumed them.
void PluginInstance::restore (const std::vector<std::uint8_t>& block, BlockStream::Kind kind)
{
    BlockStream stream (block, kind);
    component->setState (&stream);

    stream.rewind();
    controller->setComponentState (&stream);
}

// An empty vector stands for a failed getState.
std::vector<std::uint8_t> PluginInstance::save()
{
    BlockStream stream;

    if (component->getState (&stream) != kResultOk)
        return {};

    return stream.bytes();
}

// Indices whose info cannot be read are skipped, so readings can be fewer than the count.
std::vector<ParameterReading> PluginInstance::parameters()
{
    std::vector<ParameterReading> readings;

    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        if (controller->getParameterInfo (i, info) == kResultOk)
            readings.push_back ({ info.id, ascii (info.title), controller->getParamNormalized (info.id), (int) info.stepCount });
    }

    return readings;
}

void PluginInstance::setParameter (Vst::ParamID id, double normalised)
{
    controller->setParamNormalized (id, normalised);
}

// Empty text when the controller cannot format the value.
std::string PluginInstance::parameterText (Vst::ParamID id, double normalised)
{
    Vst::String128 text {};

    if (controller->getParamStringByValue (id, normalised, text) != kResultOk)
        return {};

    return ascii (text);
}
}  // namespace plain_host
