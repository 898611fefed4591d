#pragma once

// A small LV2 host on Debian's lilv, as Linux hosts load plug-ins: it loads
// one bundle, offers the features the framework's wrapper needs and the
// inline display's queue_draw (counting the requests, and calling a test's
// function at each), connects every port,
// plays a stereo tone block by block and sets parameters with patch:Set
// messages, as a host's automation does.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lilvhost
{
constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kBlock = 512;

/** The URIs a host maps to numbers for the plug-in. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    std::vector<std::string> uris;
};

/** The inline display's feature, declared as hosts declare it. */
struct QueueDraw
{
    void* handle;
    void (*queueDraw) (void* handle);
};

/** The inline display's image and interface. */
struct Surface
{
    unsigned char* data;
    int width, height, stride;
};

struct InlineInterface
{
    Surface* (*render) (void* instance, std::uint32_t width, std::uint32_t maxHeight);
};

constexpr const char* kInterfaceUri = "http://harrisonconsoles.com/lv2/inlinedisplay#interface";
constexpr const char* kQueueDrawUri = "http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw";

class Host
{
public:
    /** Loads the plug-in `uri` from `bundle` (a folder) and makes an instance;
        `offerQueueDraw` false leaves the inline display's feature out. */
    Host (const std::string& bundle, const std::string& uri, bool offerQueueDraw = true)
    {
        auto* bundleNode = lilv_new_file_uri (world, nullptr, (bundle + "/").c_str());
        lilv_world_load_bundle (world, bundleNode);
        lilv_node_free (bundleNode);

        auto* uriNode = lilv_new_uri (world, uri.c_str());
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
        lilv_node_free (uriNode);
        if (plugin == nullptr)
            return;

        maxBlock = (std::int32_t) kBlock;
        options = { LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t),
                                         urid (LV2_ATOM__Int), &maxBlock },
                    LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

        features.push_back ({ LV2_URID__map, &urids.feature });
        features.push_back ({ LV2_OPTIONS__options, options.data() });
        features.push_back ({ LV2_BUF_SIZE__boundedBlockLength, nullptr });
        if (offerQueueDraw)
            features.push_back ({ kQueueDrawUri, &queueDraw });
        for (auto& f : features)
            featureList.push_back (&f);
        featureList.push_back (nullptr);

        instance = lilv_plugin_instantiate (plugin, kSampleRate, featureList.data());
        if (instance != nullptr)
            connectPorts();
    }

    ~Host()
    {
        if (instance != nullptr)
        {
            if (active)
                lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (world);
    }

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    bool loaded() const { return instance != nullptr; }
    const LilvPlugin* description() const { return plugin; }
    LilvWorld* lilvWorld() const { return world; }
    LV2_Handle handle() const { return lilv_instance_get_handle (instance); }
    LilvInstance* lilvInstance() const { return instance; }
    UridMap& uridMap() { return urids; }

    void activate()
    {
        lilv_instance_activate (instance);
        active = true;
    }

    void deactivate()
    {
        lilv_instance_deactivate (instance);
        active = false;
    }

    /** The inline display's interface, as a host asks for it; null if none. */
    const InlineInterface* inlineDisplay() const
    {
        return static_cast<const InlineInterface*> (lilv_instance_get_extension_data (instance, kInterfaceUri));
    }

    Surface* render (std::uint32_t width, std::uint32_t maxHeight) const
    {
        return inlineDisplay()->render (handle(), width, maxHeight);
    }

    /** One block of a sine of `amplitude` (peak, both channels) at `hz`. */
    void runTone (double amplitude, double hz = 997.0)
    {
        for (std::uint32_t i = 0; i < kBlock; ++i)
        {
            const auto v = (float) (amplitude * std::sin (phase));
            phase = std::fmod (phase + 2.0 * M_PI * hz / kSampleRate, 2.0 * M_PI);
            for (auto& in : audioIn)
                in[i] = v;
        }
        run();
    }

    /** Sets a parameter at the next block, by its id, to its plain value. */
    void setParameter (const std::string& id, float value) { pending.push_back ({ "urn:ferrovane:velmora:" + id, value }); }

    int queueDrawCount() const { return requests.load(); }

    /** Called at each queue_draw request, on the thread that runs the
        instance, from within its run(). Set it before running. */
    std::function<void()> onQueueDraw;

private:
    LV2_URID urid (const char* uri) { return urids.map (uri); }

    void connectPorts()
    {
        const auto count = lilv_plugin_get_num_ports (plugin);
        auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        std::vector<float> defaults (count);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        controls.resize (count);

        size_t audioIns = 0, audioOuts = 0;
        for (std::uint32_t p = 0; p < count; ++p)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, p);
            const auto input = lilv_port_is_a (plugin, port, inputClass);
            void* buffer = nullptr;

            if (lilv_port_is_a (plugin, port, audioClass))
                buffer = input ? audioIn[audioIns++ % 2].data() : audioOut[audioOuts++ % 2].data();
            else if (lilv_port_is_a (plugin, port, atomClass))
                buffer = input ? (void*) eventsIn.data() : (void*) eventsOut.data();
            else
            {
                controls[p] = std::isnan (defaults[p]) ? 0.0f : defaults[p];
                buffer = &controls[p];
            }

            lilv_instance_connect_port (instance, p, buffer);
        }

        lilv_node_free (audioClass);
        lilv_node_free (atomClass);
        lilv_node_free (inputClass);
    }

    /** The input sequence with the pending parameter changes; the output
        sequence's capacity. */
    void prepareEvents()
    {
        lv2_atom_forge_init (&forge, &urids.feature);
        lv2_atom_forge_set_buffer (&forge, (std::uint8_t*) eventsIn.data(), sizeof (eventsIn));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [uri, value] : pending)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urid (uri.c_str()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        pending.clear();

        auto* out = reinterpret_cast<LV2_Atom*> (eventsOut.data());
        out->size = (std::uint32_t) (sizeof (eventsOut) - sizeof (LV2_Atom));
        out->type = urid (LV2_ATOM__Chunk);
    }

    void run()
    {
        prepareEvents();
        lilv_instance_run (instance, kBlock);
    }

    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;

    UridMap urids;
    std::int32_t maxBlock = 0;
    std::vector<LV2_Options_Option> options;
    std::atomic<int> requests { 0 };
    QueueDraw queueDraw { this, [] (void* h) {
                             auto& self = *static_cast<Host*> (h);
                             ++self.requests;
                             if (self.onQueueDraw)
                                 self.onQueueDraw();
                         } };
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;

    std::array<std::array<float, kBlock>, 2> audioIn {}, audioOut {};
    alignas (8) std::array<std::uint64_t, 512> eventsIn {};
    alignas (8) std::array<std::uint64_t, 512> eventsOut {};
    std::vector<float> controls;
    std::vector<std::pair<std::string, float>> pending;
    LV2_Atom_Forge forge {};
    double phase = 0;
};
}  // namespace lilvhost
