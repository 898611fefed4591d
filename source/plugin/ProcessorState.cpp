// The saved state: the parameter tree as XML in a binary block, read only
// once a strict reader has accepted it, repaired, and restored.
#include "VelmoraAudioProcessor.h"

#include "StateTreeRepair.h"
#include "shared/XmlChecks.h"

#include <cmath>

namespace
{
// The framework resets a parameter that has no child in a restored tree to its
// default, and takes a value that reads as NaN as it stands, which no range
// can hold. A restored state instead leaves such parameters at their current
// values: every parameter gets a child, and a NaN value is replaced by the
// current one.
void keepCurrentValuesWhereUnusable (juce::ValueTree& restored, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (auto* parameter : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto current = parameters.getRawParameterValue (ranged->paramID)->load();
        auto child = restored.getChildWithProperty (idKey, ranged->paramID);

        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty (idKey, ranged->paramID, nullptr);
            child.setProperty (valueKey, current, nullptr);
            restored.appendChild (child, nullptr);
            continue;
        }

        // Each value is read here, once and safely, and handed on as a
        // number, so the framework's parameters never read the text.
        for (auto sibling : restored)
        {
            if (sibling.getProperty (idKey).toString() == ranged->paramID && sibling.hasProperty (valueKey))
            {
                const auto value = (float) readNumber (sibling.getProperty (valueKey));
                sibling.setProperty (valueKey, std::isnan (value) ? current : value, nullptr);
            }
        }
    }
}
}  // namespace

void VelmoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto saved = parameters.copyState();
    writeCurrentValues (saved, parameters);

    if (const auto xml = saved.createXml())
    {
        // copyXmlToBinary appends to the block; the saved state replaces it.
        destData.reset();
        copyXmlToBinary (*xml, destData);
    }
}

void VelmoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's XML reader recurses once per level of nesting (a block
    // of some hundred kilobytes of nested elements would exhaust the host's
    // stack) and misreads some malformed text. The state nests two levels
    // deep; a block whose text is not well-formed or nests deeper than this
    // is refused unread, so a state that is taken always saves as one that
    // is taken again.
    constexpr auto maxNesting = 32;

    if (sizeInBytes <= 0 || ! isSafeXmlText (xmlTextOfStateBlock (data, sizeInBytes), maxNesting))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    dropWhatXmlCannotCarry (restored);
    keepFirstOfRepeatedProperties (restored);
    keepCurrentValuesWhereUnusable (restored, parameters);
    parameters.replaceState (restored);
}
