#include "shared/XmlChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace std::string_literals;

TEST (XmlChecks, StrictDepthOfWellFormedTextOnly)
{
    const struct
    {
        std::string text;
        int depth;
    } cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE><PARAM id=\"cal\" value=\"-18\"/></STATE>", 2 },
        { "<a><b><c></c></b><b/></a>", 3 },
        { "<a x='/>'><b y=\"/>\" z='>'/></a>", 2 },
        { "<a>&lt;b&gt;&#60;c&#x3E;</a>", 1 },
        { "<a><a><a><a><a>", -1 },                    // never closed, as a truncated text
        { "<a></a><a></a>", -1 },                     // two roots
        { "<STATE><SA\"/<P></P></STATE>", -1 },       // a quote in a tag name
        { "<PROPERTIES>&<P>&#X;</PROPERTIES>", -1 },  // a bare ampersand
        { "<a>&#X</a>", -1 },                         // an unterminated character reference
        { "<a>&#1;</a>", -1 },                        // a character XML cannot carry
        { "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", -1 },
        { "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>", -1 },
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", -1 },  // read as UTF-8 whatever it declares
        { "<a>\xc3\xa9</a>", 1 },
        { "<a", -1 },
        { "", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (strictXmlDepth (c.text), c.depth) << c.text;
}

TEST (XmlChecks, SafeTextIsUtf8WellFormedShallowAndEndsAtTheFirstZero)
{
    auto nested = [] (int depth) { std::string s; for (int i = 0; i < depth; ++i) s += "<a>"; for (int i = 0; i < depth; ++i) s += "</a>"; return s; };

    EXPECT_TRUE (isSafeXmlText (nested (32), 32));
    EXPECT_FALSE (isSafeXmlText (nested (33), 32));
    EXPECT_FALSE (isSafeXmlText (nested (200000), 32));
    EXPECT_TRUE (isSafeXmlText ("<a/>\0<b"s, 32));  // read up to the zero, as the framework does
    EXPECT_FALSE (isSafeXmlText ("<a\0/>"s, 32));
    EXPECT_FALSE (isSafeXmlText ("<a> x<?p q?>y </a>", 32));   // the framework loops on this one
    EXPECT_FALSE (isSafeXmlText ("<a>\xed\xa0\x80</a>", 32));  // a surrogate
}

TEST (XmlChecks, StateBlockTextIsWhatTheFrameworkReads)
{
    const auto block = [] (std::uint32_t magic, std::uint32_t length, const std::string& text) {
        std::string b (8, '\0');
        std::memcpy (b.data(), &magic, 4);
        std::memcpy (b.data() + 4, &length, 4);
        return b + text;
    };
    constexpr std::uint32_t magic = 0x21324356;

    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 4, "<a/>").data(), 12), "<a/>");
    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 2, "<a/>").data(), 12), "<a");     // the length field cuts the text
    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 99, "<a/>").data(), 12), "<a/>");  // the block cuts it
    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 0, "<a/>").data(), 12), "");
    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 0x80000000u, "<a/>").data(), 12), "");
    EXPECT_EQ (xmlTextOfStateBlock (block (magic + 1, 4, "<a/>").data(), 12), "");
    EXPECT_EQ (xmlTextOfStateBlock (block (magic, 4, "").data(), 8), "");
    EXPECT_EQ (xmlTextOfStateBlock (nullptr, 12), "");
}
