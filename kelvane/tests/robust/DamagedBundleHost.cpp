// A host in a process of its own for one bundle, as the damaged-resources table runs it: it
// loads the bundle through the toolkit's VST3 hosting, opens the editor in a window on the
// virtual X server, plays a chord with the editor open, closes everything and says what it saw
// on its standard output ("editor W H" or "editor none", then "rms_db X" and "finite 0|1").
// A crash or a sanitizer report ends the process, which is the table's first question.
//
// usage: kv_damaged_bundle_host <bundle.vst3>
#include "kelvane/tests/juce_host/JuceHostScreen.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/dsp/Analysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 120;

std::vector<float> RenderChord(juce::AudioPluginInstance& ioInstance)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = 0; b < kBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

int Run(const juce::String& inBundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, inBundle);
    if (types.isEmpty())
    {
        std::cout << "instance none" << std::endl;
        return 2;
    }
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*types[0], kRate, kBlock, error);
    if (instance == nullptr)
    {
        std::cout << "instance none " << error << std::endl;
        return 2;
    }
    instance->enableAllBuses();
    instance->prepareToPlay(kRate, kBlock);
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditor());
    if (editor != nullptr)
    {
        editor->addToDesktop(0);
        editor->setVisible(true);
        ::Talvesk::Test::PumpMessages(1000);
        std::cout << "editor " << editor->getWidth() << " " << editor->getHeight() << std::endl;
    }
    else
        std::cout << "editor none" << std::endl;
    const std::vector<float> left = RenderChord(*instance);
    ::Talvesk::Test::PumpMessages(200);
    std::cout << "rms_db " << ::Talvesk::Test::ToDb(::Talvesk::Test::Rms(left)) << std::endl;
    std::cout << "finite " << (::Talvesk::Test::AllFinite(left) ? 1 : 0) << std::endl;
    editor.reset();
    ::Talvesk::Test::PumpMessages(100);
    instance->releaseResources();
    instance.reset();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kv_damaged_bundle_host <bundle.vst3>\n";
        return 64;
    }
    // Windows embedded by the plug-in: Xlib in threaded mode, and a harmless X error (a window
    // gone between two queries) must not end the host.
    XInitThreads();
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    if (!::Talvesk::Test::kScreenAtomsMade)
    {
        std::cerr << "no X server to open the editor on\n";
        return 65;
    }
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI toolkit;
        result = Run(juce::String::fromUTF8(argv[1]));
    }
    return result;
}
