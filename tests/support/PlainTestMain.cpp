// GoogleTest entry point for tests that load the built plug-in module
// without the framework: HOME is a temporary folder (TemporaryHome.h), since
// the module reads the settings file when it paints.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryHome home;
    return home.inUse() ? RUN_ALL_TESTS() : 2;
}
