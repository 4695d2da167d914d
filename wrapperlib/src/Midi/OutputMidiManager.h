#pragma once
// The MIDI output's controller definitions: which hardware controllers the instrument knows
// (from the controllers preference file, its includes and the user's own file), their port
// names, browsing flags and standalone port options, and which one is current. The controller
// reads the names and flags; the hardware integration reads the current definition.
//
// Ports are opened through the maker's shared-port library when it can be loaded, else through
// JUCE's own MIDI outputs (logged, and the controller is asked to show the missing-files notice
// once an editor opens).
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::WrapperLib
{
// Bits of OutputMidiController::mFlags, as the "flags" element names them.
enum OutputMidiControllerFlags : uint32_t
{
    kControllerDisplayValues = 1,
    kControllerCanSelectFilteringMode = 2,
    kControllerFixBrowsingParams = 4,
    kControllerLockInCategory = 8,
    kControllerAddBackButtonInCategory = 16,
    kControllerSelectFirstPresetOnCategoryChange = 32,
    kControllerDontDisplayLikeAnimation = 64,
    kControllerIncludeAllTypeSubtype = 128,
    kControllerIncludeAllTypeSubtypeOnlyOnController = 256,
    kControllerSingleInstanceLink = 512,
};

// The bit a "flags" attribute name stands for; 0 for a name that is none of them.
uint32_t OutputMidiControllerFlagBit(std::string_view inName);

enum class MidiForwardMode : int32_t
{
    kNone = 0,
    kAll = 1,
    kParts = 2,
};

struct OutputMidiController
{
    std::string mName;
    std::vector<std::string> mOutputNames;
    std::vector<std::string> mInputNames; // as long as mOutputNames
    bool mOpenOutput = true;
    bool mSynth = false;
    int32_t mMidiForward = 0;
    bool mSubstr = false;
    int32_t mPatchIdSetValues = 0;
    int32_t mPatchIdGlobal = 0;
    uint32_t mFlags = 0;
    bool mSleepBetweenMessages = true;

    bool HasFlag(uint32_t inFlag) const { return (mFlags & inFlag) != 0; }
};

struct OutputMidiStandaloneOptions
{
    bool mOpenAllInputs = false;
    bool mOpenAllOutputs = false;
    bool mEnableMidiOutput = false;
    std::vector<std::string> mMidiInputs;
    std::vector<std::string> mMidiOutputs;
    std::vector<std::string> mExcludedMidiInputs;
    std::vector<std::string> mExcludedMidiOutputs;
};

class OutputMidiManager
{
public:
    using ParamNameResolver = std::function<int32_t(const std::string&)>;
    using Node = rapidxml::xml_node<char>;

    // What the manager asks of the controller; every member may be empty.
    struct Services
    {
        // Port states reported by the shared-port library.
        std::function<void(bool)> mHardwareControllerMode;
        // Queues the missing-files notice on the controller's GUI task queue.
        std::function<void()> mQueueMissingFilesNotice;
        // The controller choice remembered for the main slot ("MidiController").
        std::function<std::string()> mRememberedControllerName;
        // The user's own controller file (read when it exists).
        std::string mUserControllersFile;
        // Builds the shared-port factory; throws when the library cannot be loaded. Empty:
        // the real library.
        std::function<std::unique_ptr<IMidiOutputPortFactory>(std::function<void(bool)>)>
            mMakeSharedPortFactory;
    };

    explicit OutputMidiManager(Services inServices);
    virtual ~OutputMidiManager();
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    // The controller names of a controllers file: its default controller first, then every
    // controller, then the names its includes bring (and, with inWithDefaultAndUserFile, the
    // user's own file) that are not listed yet. Unreadable file: logged, empty.
    static std::vector<std::string> ParseControllerNames(const std::string& inPath,
                                                         bool inWithDefaultAndUserFile,
                                                         const std::string& inUserFile = {});
    // Reads the definitions of a file. A refusal (CException) is logged, empties the
    // definitions and is thrown on.
    bool LoadMIDIControllersFile(const std::string& inPath, const ParamNameResolver& inResolver);
    // True when the root has at least one controller and the load ran to its end.
    virtual bool LoadMIDIControllers(const Node* inRoot, const std::string& inPath,
                                     const ParamNameResolver& inResolver);

    const std::vector<OutputMidiController>& GetControllers() const { return mControllers; }
    const OutputMidiStandaloneOptions& GetStandaloneOptions() const { return mStandalone; }
    // The first definition of that name, else a default definition.
    const OutputMidiController& GetControllerByName(const std::string& inName) const;
    const std::string& GetCurrentControllerName() const { return mCurrentControllerName; }
    const OutputMidiController& GetCurrentController() const
    {
        return GetControllerByName(mCurrentControllerName);
    }
    // Makes the named definition current (its ports are the run time's business).
    virtual bool SetCurrentController(const std::string& inName);
    // Whether ports come from the shared-port library.
    bool UsesSharedPorts() const { return mUsesSharedPorts; }
    IMidiOutputPortFactory* GetPortFactory() { return mPortFactory.get(); }

    // The MIDI-learn selection was cleared; assignments changed (inParamId -1: all).
    virtual void OnMidiLearnSelectionCleared() {}
    virtual void OnMidiAssignmentsChanged(int32_t /*inParamId*/) {}

private:
    void ReadControllers(const Node* inRoot, const std::string& inPath);
    void ReadControllersOfFile(const std::string& inPath, const std::string& inMessagePath);

    Services mServices;
    std::vector<OutputMidiController> mControllers;
    OutputMidiController mEmptyController;
    OutputMidiStandaloneOptions mStandalone;
    std::string mCurrentControllerName;
    std::unique_ptr<IMidiOutputPortFactory> mPortFactory;
    std::unique_ptr<IMidiOutputPort> mOutputPort;
    bool mUsesSharedPorts = false;
};
} // namespace Talvesk::WrapperLib
