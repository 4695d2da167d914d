#pragma once
// One reference to the GUI toolkit of the process (its message manager and desktop), which
// lives while any reference does.
//
// The toolkit counts its references in a plain integer and starts or shuts down inside that
// count, so references taken on several host threads at once (hosts create instances in
// parallel while they load a project) would corrupt it: every reference of ours is taken and
// given back under one lock.
#include <memory>

namespace juce
{
class ScopedJuceInitialiser_GUI;
}

namespace Talvesk::WrapperLib
{
class GuiToolkitReference
{
public:
    GuiToolkitReference();
    ~GuiToolkitReference();
    GuiToolkitReference(const GuiToolkitReference&) = delete;
    GuiToolkitReference& operator=(const GuiToolkitReference&) = delete;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mInitialiser;
};
} // namespace Talvesk::WrapperLib
