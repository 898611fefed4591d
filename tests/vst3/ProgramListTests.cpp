// The program list as a host's scan sees it through the controller's unit
// information: one list with one program, and that program has a name (hosts
// and validators list it by name).

#include "PlainVst3Host.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <string>

using namespace plain_host;

namespace
{
std::string narrow (const Steinberg::Vst::String128 text)
{
    std::string result;

    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char> (text[i]) : '?';

    return result;
}

TEST (ProgramList, TheOneProgramHasAName)
{
    HostApplication host;
    Vst3Module module (VELMORA_VST3_SHARED_OBJECT);
    ASSERT_NE (module.factory(), nullptr) << module.error();
    PluginInstance instance (module, host);
    ASSERT_TRUE (instance.isValid());

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (instance.editController()->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (narrow (name), "Default");

    units->release();
}
}  // namespace
