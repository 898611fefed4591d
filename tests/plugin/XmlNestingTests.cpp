#include "plugin/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

TEST (XmlNesting, BoundFollowsTheElementsAndIsNotFooledByQuotedMarkup)
{
    const struct
    {
        std::string text;
        int bound;
    } cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE><PARAM id=\"cal\" value=\"-18\"/></STATE>", 1 },
        { "<a><b><c></c></b><b/></a>", 3 },
        { "<a></a><a></a><a/>", 1 },
        { "<a x='/>'><b y=\"/>\" z='>'>", 2 },        // neither tag closes itself
        { "<a/ ><b / ><c>", 1 },
        { "<a><a><a><a><a>", 5 },                    // never closed, as a truncated text
        { "</a></a><a>", 1 },                        // stray closing tags do not lower the count below zero
        { "<a", 1 },
        { "", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (xmlNestingBound (c.text.data(), c.text.size()), c.bound) << c.text;
}
