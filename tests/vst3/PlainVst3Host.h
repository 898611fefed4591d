#pragma once

#include "BlockStream.h"

#include <pluginterfaces/base/funknownimpl.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <string>
#include <vector>

// A host reduced to what loading and restoring a plug-in needs, using nothing
// but the VST3 binary interface: no framework code is linked in.
namespace plain_host
{
// The module: dlopen, ModuleEntry, GetPluginFactory; the reverse on destruction.
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& sharedObjectPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return loadError; }

private:
    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string loadError;
};

// The host's side of the conversation: its name, and a component handler
// that accepts every edit and restart request.
class HostApplication final : public Steinberg::U::ImplementsNonDestroyable<
                                  Steinberg::U::Directly<Steinberg::Vst::IHostApplication,
                                                         Steinberg::Vst::IComponentHandler>>
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }
};

struct ParameterReading
{
    Steinberg::Vst::ParamID id = 0;
    std::string title;
    double normalised = 0.0;
    int stepCount = 0;
};

// One plug-in instance: component and controller created from the factory,
// initialised with the host and connected to each other.
class PluginInstance
{
public:
    PluginInstance (Vst3Module& module, HostApplication& host);

    // With any host context (queried for whatever the plug-in asks) and an
    // optional component handler.
    PluginInstance (Vst3Module& module, Steinberg::FUnknown& context, Steinberg::Vst::IComponentHandler* handler);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    bool isValid() const { return component != nullptr && controller != nullptr; }

    // As a host reloads a project: the component's setState, then the
    // controller's setComponentState with the same stream.
    void restore (const std::vector<std::uint8_t>& block, BlockStream::Kind kind = BlockStream::Kind::sizeable);

    // The component's getState, as a host saves a project.
    std::vector<std::uint8_t> save();

    // Every parameter the controller shows the host.
    std::vector<ParameterReading> parameters();

    // As a host's generic editor or automation lane sets a value.
    void setParameter (Steinberg::Vst::ParamID id, double normalised);

    // The plug-in's text for a normalised value, as a host displays it.
    std::string parameterText (Steinberg::Vst::ParamID id, double normalised);

    Steinberg::Vst::IEditController* editController() const { return controller; }
    Steinberg::Vst::IComponent* audioComponent() const { return component; }

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
};
}  // namespace plain_host
