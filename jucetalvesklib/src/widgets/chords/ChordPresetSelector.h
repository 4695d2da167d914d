#pragma once
// A non-visual element that keeps a chord selector and 25 on/off note parameters (the semitones
// 0 to 24 above the root) in step. Choosing one of the eleven built-in chords writes its notes;
// editing a note by hand turns the selection into the user chord, which remembers the notes and
// is applied again when chosen. A voice limit caps how many notes may be on at once.
// Message thread only.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

namespace Widgets
{
class ChordPresetSelector : public DeclarativeUI::ISmartComponentListener,
                            public DeclarativeUI::IViewControlledWithParamList
{
public:
    using Node = rapidxml::xml_node<char>;
    using Chord = std::bitset<25>;
    // True while a preset is being loaded.
    using LoadingQuery = std::function<bool()>;

    static constexpr int32_t kNoteCount = 25;
    static constexpr int32_t kChordCount = 11;
    static constexpr int32_t kUserChordStep = 11;
    static constexpr uint8_t kMaxVoices = 25;

    // Reads "param", "one-octave-only" and "max-voices-limit" (node, then its predefined style).
    // Throws CException for a limit outside 0..25 and for a missing required role.
    static std::unique_ptr<ChordPresetSelector> Create(const Node& inNode, const std::string& inName,
                                                       DeclarativeUI::SShared& ioShared,
                                                       LoadingQuery inLoading);

    ChordPresetSelector(const std::string& inName,
                        DeclarativeUI::IParameterControllerGenerator* inGenerator,
                        const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                        uint8_t inVoiceLimit, bool inOneOctave, LoadingQuery inLoading);
    ~ChordPresetSelector() override;

    void UpdateViewFromModel(int32_t inParamId) override;

    // Reads of the state, for the element's owner and its checks.
    const Chord& GetUserChord() const { return mUserChord; }
    uint8_t GetVoiceLimit() const { return mVoiceLimit; }
    bool IsOneOctave() const { return mOneOctave; }
    // Chord inStep (0..10) of the table in use.
    const Chord& GetBuiltInChord(int32_t inStep) const;

private:
    enum Role : size_t
    {
        kChordSelected = 0,
        kPresetLoading = 1,
        kChordPresetLocked = 2,
        kFirstNote = 3
    };

    void ApplySelectedChord();
    void RereadNote(int32_t inNote, bool inQuiet);
    void RebuildUserChord(bool inQuiet);
    bool IsLoading() const;
    bool IsLocked() const;
    // The selector's step, clamped to the user chord's step.
    int32_t SelectedStep() const;
    int32_t DiscreteValue(size_t inRole) const;
    void WriteNote(int32_t inNote, float inValue);

    std::array<Chord, kChordCount> mTableA;
    std::array<Chord, kChordCount> mTableB;
    Chord mUserChord;
    uint8_t mVoiceLimit = kMaxVoices;
    bool mOneOctave = false;
    LoadingQuery mLoading;
};

// The creation hook a product UI builder calls for the element "chordpresetselector": the
// preset manager of the builder answers whether a preset is loading. Ownership passes to the
// caller.
DeclarativeUI::ISmartComponentListener* CreateChordPresetSelector(const rapidxml::xml_node<char>& inNode,
                                                                 const std::string& inName,
                                                                 DeclarativeUI::UIBuilder& ioBuilder);
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
